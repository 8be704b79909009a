-- Sample dispatches: the samples sent to a customer with the courier
-- consignment. The customer's data is kept as it was when the samples went
-- out, like the contract's; the views give the form a column for every
-- control it has.

create table WX_Sample (
    B_ID          text primary key,
    CustomerID    text,
    cust_name     text,
    cust_fax      text,
    cust_phone    text,
    cust_address  text,
    cust_area     text,
    DHLID         text,
    DHLAmount     num,
    SendMan       text,
    SendDate      date,
    Operator      text,
    s_progress    text,
    TotalAmount   num,
    TotalQty      num,
    viewcolor     int,
    ExportMemo    text,
    s_state       text,
    b_version     int default 0
);
create index ix_wx_sample_customer on WX_Sample (CustomerID);

create table WX_SampleSub (
    Father              text not null,
    serial_number       int,
    GoodsID             text,
    sp_stylebookcode    text,
    CustomerGoodsID     text,
    factorygoodsid      text,
    sp_name_c           text,
    sp_name_e           text,
    EnglishDescription  text,
    ChineseDescription  text,
    ProductQty          num,
    sp_unit             text,
    Price               num,
    amount              num,
    supplyid            text,
    supply_name         text,
    CustInfo            text,
    whatuse             text,
    bz                  text
);
create index ix_wx_samplesub_father on WX_SampleSub (Father, serial_number);
create index ix_wx_samplesub_goods on WX_SampleSub (GoodsID);

create view v_wx_samplemain as
select B_ID, CustomerID, cust_name, cust_fax, cust_phone, cust_address, cust_area,
       DHLID, DHLAmount, SendMan, SendDate, Operator, s_progress, TotalAmount, TotalQty,
       viewcolor, ExportMemo, s_state
from WX_Sample;

create view v_wx_samplesub as
select Father, serial_number, GoodsID, sp_stylebookcode, CustomerGoodsID, factorygoodsid,
       sp_name_c, sp_name_e, EnglishDescription, ChineseDescription, ProductQty, sp_unit,
       Price, amount, supplyid, supply_name, CustInfo, whatuse, bz
from WX_SampleSub;
