-- Selection views: each pick list of the record forms is a base statement
-- (one read-only SELECT that ends in a WHERE clause), its grid columns and
-- the mapping of a picked row into the caller's controls or grid cells,
-- all under one selection id.

create table s_selectsql (
    selectid    text primary key,
    selectsql   text,
    orderfield  text
);

create table s_selectcolumnlib (
    selectid      text not null,
    col_field     text not null,
    col_caption   text,
    col_width     int default 80,
    col_visible   flag default -1,
    col_position  int default 10,
    primary key (selectid, col_field)
);

create table s_selectdatamap (
    selectid     text not null,
    SourceField  text not null,
    Destination  text not null
);
create index ix_s_selectdatamap_select on s_selectdatamap (selectid);

-- The common data (data dictionary entries) that the common-value picks
-- offer, grouped by the categories of b_other_bmfl.
create table b_other (
    b_id      text primary key,
    b_name_c  text,
    b_desc    text,
    b_1       text,
    b_2       text,
    b_cateid  text,
    b_version int default 0
);
create index ix_b_other_cate on b_other (b_cateid);
