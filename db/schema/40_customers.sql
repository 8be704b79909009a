-- Customers: the master row, its contact persons and its bank accounts,
-- and the customer category tree.

create table b_customer (
    b_id            text primary key,
    b_name          text,
    b_property      text,
    b_postcode      text,
    b_credit        text,
    b_area          text,
    b_phone         text,
    b_creditamount  num,
    b_country       text,
    b_fax           text,
    b_user          text,
    b_province      text,
    b_www           text,
    b_quality       text,
    b_city          text,
    B_Email         text,
    b_source        text,
    b_address       text,
    b_trade         text,
    b_bank          text,
    b_bankaccount   text,
    b_helpcode      text,
    b_cateid        text,
    b_linkman       text,
    b_memo          text,
    b_version       int default 0
);
create index ix_b_customer_cate on b_customer (b_cateid);

create table b_customer_contact (
    serial_number  int,
    ct_name        text,
    ct_rank        text,
    ct_phone       text,
    ct_mobile      text,
    ct_homephone   text,
    ct_email       text,
    ct_ismain      text,
    ct_memo        text,
    Father         text not null
);
create index ix_b_customer_contact_father on b_customer_contact (Father);

create table b_customer_bank (
    number_bank   int,
    bank_name     text,
    bank_account  text,
    bank_cardno   text,
    father_bank   text not null
);
create index ix_b_customer_bank_father on b_customer_bank (father_bank);

create category table b_customer_bmfl;
