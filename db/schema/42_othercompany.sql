-- Other business partners (forwarders, agents) with their contact persons,
-- and their category tree.

create table b_othercompany (
    b_id           text primary key,
    b_businessno   text,
    b_name         text,
    b_taxno        text,
    b_area         text,
    b_helpcode     text,
    b_phone        text,
    b_cateid       text,
    b_fax          text,
    b_linkman      text,
    b_addr         text,
    b_postcode     text,
    b_www          text,
    b_bank         text,
    b_bankaccount  text,
    b_memo         text,
    b_version      int default 0
);
create index ix_b_othercompany_cate on b_othercompany (b_cateid);

create table b_othercompany_contact (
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
create index ix_b_othercompany_contact_father on b_othercompany_contact (father);

create category table b_othercompany_bmfl;
