-- System tables of the framework.
-- Column types are abstract and turned into each dialect by velmora-db:
--   text (case-insensitive), flag (-1/0), int, num, date, datetime, blob.
-- "create category table NAME" makes a "_bmfl" table of the category layout.
-- "create column block NAME (columns)" names a column list that a later
-- table takes with "like NAME" among its columns.
--
-- Every document and master table ends in b_version: the record's version,
-- which a form reads with the record and a save checks under the header's
-- lock and raises, so no save writes over another clerk's unseen change.

create table s_columnlib (
    col_TableName      text not null,
    col_FieldName      text not null,
    col_Caption        text,
    col_AllowNull      flag default -1,
    col_AllowRepeat    flag default -1,
    col_DefaultValue   text,
    col_NeedReserve    flag,
    col_width          int default 80,
    col_visible        flag default -1,
    col_position       int default 10,
    col_sorted         int default 0,
    col_cansearch      flag default 0,
    col_searchOrder    int default 0,
    col_showsummary    flag default 0,
    col_OtherComeFrom  text,
    col_decimals       int,
    primary key (col_TableName, col_FieldName)
);

create table s_module (
    b_id                 text primary key,
    b_MainTableName      text,
    b_MainSaveTableName  text,
    b_BMFL               text,
    b_ChineseName        text,
    b_ChineseCateName    text,
    b_ISVirtualModule    text,
    b_order              int,
    b_suborder           int,
    judgecondition       text,
    message              text
);
create index ix_s_module_main on s_module (b_MainTableName);
create index ix_s_module_save on s_module (b_MainSaveTableName);

create table b_user_qx (
    Father             text not null,
    serial_number      int,
    userid             text,
    moduleid           text,
    modulename         text,
    b_ChineseCateName  text,
    qx_level           text
);
create index ix_b_user_qx_father on b_user_qx (Father);
create index ix_b_user_qx_user on b_user_qx (userid, moduleid);

create table s_Log (
    OpDate     datetime,
    UserID     text,
    ModuleID   text,
    OpType     text,
    OpTable    text,
    RecordID   text,
    OpContent  text
);

create table s_Expression (
    GroupID     text not null,
    Expression  text,
    EOrder      int
);
create index ix_s_expression_group on s_Expression (GroupID, EOrder);

-- One-time passes of the logged-in user to a program the system starts
-- (the formula editor): b_id is the hash of the random secret handed over,
-- Expires the second (since 1970, UTC) after which it counts for nothing.
create table s_LoginTicket (
    b_id     text primary key,
    UserID   text not null,
    Expires  bigint not null
);

-- Accounts. b_password holds a salted one-way hash, or nothing for an account
-- that must set its password at the first login.
create table b_user (
    b_id        text primary key,
    b_name      text,
    b_password  text,
    b_cateid    text,
    b_memo      text,
    b_company   text,
    b_version   int default 0
);
