-- Purchase lines for the statistics and the price search: each line with
-- its contract's date and supplier; the month as in v_tj_wxsp.
create view v_tj_cgsp as
select s.father, s.serial_number, s.mx_wlid, s.mx_b_name, s.mx_b_ggxh, s.mx_b_unit_s,
       s.mx_productqty, s.mx_price, s.mx_amount, s.mx_cartons, s.mx_supplyid, s.mx_supplyname,
       s.mx_nw, s.mx_gw, s.mx_vol, s.mx_wxhtno,
       g.StockDate, substr(cast(g.StockDate as text), 1, 7) as StockMonth,
       g.SupplyID, g.SupplyName, g.StockPlace
from CG_StockSub s
join CG_Stock g on g.B_ID = s.father;
