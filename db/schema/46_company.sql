-- The own company: one row, b_id "1", read by every printout, with its
-- logo (JPEG bytes) and its bank accounts.

create table b_setcompany (
    b_id           text primary key,
    b_companyid    text,
    b_bussinessno  text,
    b_name_c       text,
    b_name_e       text,
    b_address_c    text,
    b_address_e    text,
    b_phone        text,
    b_licence      text,
    b_fax          text,
    b_bank         text,
    b_email        text,
    b_bankaccount  text,
    b_www          text,
    b_image        blob,
    b_city         text,
    b_corporation  text,
    b_memo         text,
    b_cateid       text,
    b_version      int default 0
);

create table b_setcompanysub (
    serial_number  int,
    bank_name      text,
    bank_account   text,
    bank_cardno    text,
    father         text not null,
    bank_user      text
);
create index ix_b_setcompanysub_father on b_setcompanysub (father);
