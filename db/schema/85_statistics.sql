-- Statistics and price search: the groupings of each source, the column
-- sets of their grids and statements, and the line views they read (the
-- document lines with their document's date and partner).

create table s_reporttitle (
    group_table    text not null,
    group_caption  text not null,
    group_name     text not null,
    reporttitle    text,
    orderfield     text,
    primary key (group_table, group_caption)
);

create table s_groupcollib (
    col_table        text not null,
    col_group        text not null,
    col_field        text not null,
    col_caption      text,
    col_width        int default 80,
    col_visible      flag default -1,
    col_position     int default 10,
    col_sorted       int default 0,
    col_expression   text,
    col_cansearch    flag default 0,
    col_searchorder  int default 0,
    col_showsummary  flag default 0,
    primary key (col_table, col_group, col_field)
);

-- The month of a date as "yyyy-mm": ISO text on SQLite, a date's text form
-- on PostgreSQL, so substr serves both.
create view v_tj_quotesp as
select s.father, s.serial_number, s.mx_wlid, s.mx_b_name, s.mx_b_ggxh, s.mx_b_unit_s,
       s.mx_productqty, s.mx_price, s.mx_amount, s.mx_cartons, s.mx_supplyid, s.mx_supplyname,
       s.mx_b_price, s.mx_nw, s.mx_gw, s.mx_vol,
       q.QuoteDate, substr(cast(q.QuoteDate as text), 1, 7) as QuoteMonth,
       q.CustomerID, q.CustomerName, q.Operator, q.MoneyStyle, q.PriceTerm
from WX_QuoteSub s
join WX_Quote q on q.B_ID = s.father;

create view v_tj_wxsp as
select s.father, s.serial_number, s.mx_wlid, s.mx_b_name, s.mx_b_ggxh, s.mx_b_unit_s,
       s.mx_productqty, s.mx_price, s.mx_amount, s.mx_cartons, s.mx_supplyid, s.mx_supplyname,
       s.mx_b_price, s.mx_nw, s.mx_gw, s.mx_vol, s.mx_quoteno,
       h.SignatureDate, substr(cast(h.SignatureDate as text), 1, 7) as SignMonth,
       h.ConsignmentDate, h.CustomerID, h.CustomerName, h.OrderNO, h.CustArea, h.Operator,
       h.MoneyStyle, h.PriceTerm
from WX_SalesConfirmSub s
join WX_SalesConfirm h on h.B_ID = s.father;
