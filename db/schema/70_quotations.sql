-- Export quotations: the header, its product lines and its cost rows, the
-- cost items a new quotation or contract starts with, and the views the
-- report templates print. The form loads from wx_quote and wx_quotesub:
-- names match without regard to case, so those are the tables themselves.

create table WX_Quote (
    B_ID          text primary key,
    CustomerID    text,
    CustomerName  text,
    QuoteDate     date,
    ShippingPort  text,
    AimPort       text,
    PriceTerm     text,
    MoneyStyle    text,
    Payment       text,
    AvailableDay  date,
    Operator      text,
    s_progress    text,
    viewcolor     int,
    TotalAmount   num,
    TotalQty      num,
    TotalCartons  num,
    TotalGw       num,
    TotalNw       num,
    TotalVol      num,
    bz1           text,
    s_state       text,
    b_version     int default 0
);
create index ix_wx_quote_customer on WX_Quote (CustomerID);

create table WX_QuoteSub (
    father               text not null,
    serial_number        int,
    like line_product,
    mx_price             num,
    mx_amount            num,
    mx_supplyid          text,
    mx_supplyname        text,
    mx_b_price           num,
    like line_packing
);
create index ix_wx_quotesub_father on WX_QuoteSub (father, serial_number);
create index ix_wx_quotesub_product on WX_QuoteSub (mx_wlid);

create table WX_QuoteSub_lr (
    father       text not null,
    itemno       text,
    itemcaption  text,
    itemje       num,
    itembz       text
);
create index ix_wx_quotesub_lr_father on WX_QuoteSub_lr (father, itemno);

-- The cost items of new documents; itemflag "ml" marks those of quotations
-- and contracts.
create table s_lritemlib (
    itemflag     text not null,
    itemno       text not null,
    itemcaption  text,
    primary key (itemflag, itemno)
);

-- What a quotation's templates print: the header with the customer's
-- address book data.
create view v_wx_quote as
select q.B_ID, q.CustomerID, q.CustomerName, q.QuoteDate, q.ShippingPort, q.AimPort,
       q.PriceTerm, q.MoneyStyle, q.Payment, q.AvailableDay, q.Operator, q.s_progress,
       q.viewcolor, q.TotalAmount, q.TotalQty, q.TotalCartons, q.TotalGw, q.TotalNw,
       q.TotalVol, q.bz1, q.s_state,
       c.b_name as cust_name, c.b_address as cust_address, c.b_phone as cust_phone,
       c.b_fax as cust_fax, c.B_Email as cust_email, c.b_linkman as cust_linkman,
       c.b_country as cust_country, c.b_area as cust_area
from WX_Quote q
left join b_customer c on c.b_id = q.CustomerID;

-- The lines with their quotation's customer and date, and what the line
-- does not copy from its product: property, category and picture.
create view v_wx_quotesub as
select s.*, q.CustomerID, q.CustomerName, q.QuoteDate, q.MoneyStyle, q.PriceTerm,
       m.b_property, m.b_cateid, c.mc_b as b_catename, m.b_helpcode, m.b_image
from WX_QuoteSub s
left join WX_Quote q on q.B_ID = s.father
left join b_materiel m on m.b_id = s.mx_wlid
left join b_materiel_bmfl c on c.b_id = m.b_cateid;
