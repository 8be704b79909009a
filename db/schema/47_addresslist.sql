-- The company address book: one card per person, and its category tree.

create table b_addresslist (
    b_id           text primary key,
    b_name         text,
    b_company      text,
    b_phone        text,
    b_mobile       text,
    b_fax          text,
    b_post         text,
    b_email        text,
    b_www          text,
    b_companyaddr  text,
    b_homeaddr     text,
    b_trade        text,
    b_cateid       text,
    b_version      int default 0
);
create index ix_b_addresslist_cate on b_addresslist (b_cateid);

create category table b_addresslist_bmfl;
