-- Report templates, one row per template of a module; b_ReportContent is
-- the template document, byte for byte what a ".rmf" file holds.

create table s_report (
    b_id             text primary key,
    b_ChineseName    text,
    b_ReportTitle    text,
    b_ReportContent  blob,
    b_type           text,
    b_ReportOrder    int
);

create index s_report_module on s_report (b_ChineseName);

-- The own company, whose row "1" every printout shows.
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
    b_cateid       text
);
