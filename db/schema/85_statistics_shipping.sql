-- Shipped lines for the statistics: each line with its document's invoice
-- date, ship date and customer; the month as in v_tj_wxsp.
create view v_tj_cysp as
select s.father, s.serial_number, s.mx_wlid, s.mx_b_name, s.mx_b_ggxh, s.mx_b_unit_s,
       s.mx_productqty, s.mx_wxprice, s.mx_cgprice, s.mx_amount, s.mx_cartons,
       s.mx_supplyid, s.mx_supplyname, s.mx_nw, s.mx_gw, s.mx_vol, s.mx_wxhtid, s.mx_cghtid,
       d.InvoiceDate, substr(cast(d.InvoiceDate as text), 1, 7) as InvoiceMonth, d.Shipdate,
       d.CustomerID, d.CustomerName, d.MoneyStyle, d.PriceTerm, d.DestCountry
from doc_documentSub s
join doc_document d on d.B_ID = s.father;
