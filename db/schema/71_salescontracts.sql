-- Export sales contracts: the header, its product lines (which may come
-- from quotation lines, mx_quoteno) and its cost rows. The form and its
-- report read the tables themselves (a view named wx_salesconfirm would
-- clash with the table: names match without regard to case).

create table WX_SalesConfirm (
    B_ID             text primary key,
    CustomerID       text,
    CustomerName     text,
    OrderNO          text,
    CustFax          text,
    CustPhone        text,
    CustAddr         text,
    CustArea         text,
    SignatureDate    date,
    ShippingPort     text,
    AimPort          text,
    ConsignmentDate  date,
    MoneyStyle       text,
    PriceTerm        text,
    Payment          text,
    CommisionRate    text,
    s_progress       text,
    Operator         text,
    TotalAmount      num,
    TotalQty         num,
    TotalCartons     num,
    TotalGw          num,
    TotalNw          num,
    TotalVol         num,
    TotalReceive     num,
    TotalReceive_bz  text,
    viewcolor        int,
    bz1              text,
    s_state          text,
    b_version        int default 0
);
create index ix_wx_salesconfirm_customer on WX_SalesConfirm (CustomerID);

create table WX_SalesConfirmSub (
    father               text not null,
    serial_number        int,
    like line_product,
    mx_price             num,
    mx_amount            num,
    mx_supplyid          text,
    mx_supplyname        text,
    mx_b_price           num,
    like line_packing,
    mx_quoteno           text,
    mx_lineid            text
);
create index ix_wx_salesconfirmsub_father on WX_SalesConfirmSub (father, serial_number);
create index ix_wx_salesconfirmsub_quote on WX_SalesConfirmSub (mx_quoteno);
create index ix_wx_salesconfirmsub_product on WX_SalesConfirmSub (mx_wlid);

create table WX_SalesConfirmSub_lr (
    father       text not null,
    itemno       text,
    itemcaption  text,
    itemje       num,
    itembz       text
);
create index ix_wx_salesconfirmsub_lr_father on WX_SalesConfirmSub_lr (father, itemno);
