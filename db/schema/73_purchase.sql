-- Purchase contracts: what the company buys from one supplier (factory),
-- the lines usually taken from export-contract lines (mx_wxhtno), and the
-- views the report templates print.

create table CG_Stock (
    B_ID             text primary key,
    StockDate        date,
    StockPlace       text,
    s_progress       text,
    viewcolor        int,
    SupplyID         text,
    SupplyTel        text,
    SupplyFax        text,
    SupplyAddr       text,
    SupplyName       text,
    SupplySignatory  text,
    NeedName         text,
    NeedSignatory    text,
    TotalAmount      num,
    TotalQty         num,
    TotalCartons     num,
    TotalGw          num,
    TotalNw          num,
    TotalVol         num,
    TotalPay         num,
    memo_pay         text,
    bz1              text,
    s_state          text,
    b_version        int default 0
);
create index ix_cg_stock_supply on CG_Stock (SupplyID);

create table CG_StockSub (
    father               text not null,
    serial_number        int,
    like line_product,
    mx_price             num,
    mx_amount            num,
    mx_ConsignmentDate   date,
    mx_ConsignmentPlace  text,
    mx_supplyid          text,
    mx_supplyname        text,
    mx_b_price           num,
    like line_packing,
    mx_wxhtno            text,
    mx_lineid            text,
    mx_wxlineid          text
);
create index ix_cg_stocksub_father on CG_StockSub (father, serial_number);
create index ix_cg_stocksub_wxht on CG_StockSub (mx_wxhtno);
create index ix_cg_stocksub_product on CG_StockSub (mx_wlid);

-- What a purchase contract's templates print: the header with the
-- supplier's bank, tax and contact data. A supplier whose bank is kept on
-- its bank page only prints the first account there.
create view v_CG_Stock as
select g.B_ID, g.StockDate, g.StockPlace, g.s_progress, g.viewcolor, g.SupplyID, g.SupplyTel,
       g.SupplyFax, g.SupplyAddr, g.SupplyName, g.SupplySignatory, g.NeedName, g.NeedSignatory,
       g.TotalAmount, g.TotalQty, g.TotalCartons, g.TotalGw, g.TotalNw, g.TotalVol, g.TotalPay,
       g.memo_pay, g.bz1, g.s_state,
       s.b_linkman as sup_linkman, s.b_postcode as sup_postcode, s.B_Email as sup_email,
       case when coalesce(s.B_Bank, '') = '' and coalesce(s.b_bankaccount, '') = ''
            then (select b.bank_name from b_supply_bank b where b.father_bank = s.b_id
                  order by b.number_bank limit 1)
            else s.B_Bank end as sup_bank,
       case when coalesce(s.B_Bank, '') = '' and coalesce(s.b_bankaccount, '') = ''
            then (select b.bank_account from b_supply_bank b where b.father_bank = s.b_id
                  order by b.number_bank limit 1)
            else s.b_bankaccount end as sup_bankaccount,
       s.b_taxno as sup_taxno
from CG_Stock g
left join b_supply s on s.b_id = g.SupplyID;

-- The lines with their contract's supplier and date.
create view v_CG_StockSub as
select l.*, g.SupplyID, g.SupplyName, g.StockDate
from CG_StockSub l
left join CG_Stock g on g.B_ID = l.father;
