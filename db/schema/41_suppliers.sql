-- Suppliers (factories): the master row, its contact persons and its bank
-- accounts, and the supplier category tree.

create table b_supply (
    b_id           text primary key,
    b_name         text,
    b_linkman      text,
    b_postcode     text,
    b_credit       text,
    b_area         text,
    b_phone        text,
    b_quality      text,
    b_province     text,
    b_fax          text,
    b_businessno   text,
    b_city         text,
    b_www          text,
    b_taxno        text,
    b_town         text,
    B_Email        text,
    b_trade        text,
    b_addr         text,
    b_iso          text,
    B_Bank         text,
    b_bankaccount  text,
    b_property     text,
    b_source       text,
    b_scale        text,
    b_user         text,
    b_cateid       text,
    b_helpcode     text,
    B_Memo         text,
    b_version      int default 0
);
create index ix_b_supply_cate on b_supply (b_cateid);

create table b_supply_contact (
    serial_number  int,
    ct_name        text,
    ct_rank        text,
    ct_phone       text,
    ct_mobile      text,
    ct_homephone   text,
    ct_email       text,
    ct_ismain      text,
    ct_memo        text,
    father         text not null
);
create index ix_b_supply_contact_father on b_supply_contact (father);

create table b_supply_bank (
    number_bank   int,
    bank_name     text,
    bank_account  text,
    bank_cardno   text,
    father_bank   text not null
);
create index ix_b_supply_bank_father on b_supply_bank (father_bank);

create category table b_supply_bmfl;
