-- Shipping documents: the header (invoice, letter of credit, bill of
-- lading, warehouse entry, insurance, certificate of origin), the shipped
-- product lines and the customs-declaration lines built from them; and the
-- view the shipment picker reads the open purchase lines from.

create table doc_document (
    B_ID              text primary key,
    InvoiceAmount     num,
    InvoiceDate       date,
    SalesNo           text,
    OrderNo           text,
    CreditNo          text,
    HXDNo             text,
    TDDate            date,
    Payment           text,
    PriceTerm         text,
    MoneyStyle        text,
    DestCountry       text,
    CustomerID        text,
    CustomerName      text,
    ExportAgentName   text,
    Shipper           text,
    Consigneer        text,
    Notify            text,
    Shipmark          text,
    LCOpendate        date,
    LCEfficiencyDate  text,
    LCJDDate          date,
    LCYFBank          text,
    LCFKLimit         date,
    LCOpenBank        text,
    LCSPPerson        text,
    s_progress        text,
    viewcolor         int,
    VesselName        text,
    BLno              text,
    BLDate            date,
    YCShip            text,
    RCShip            text,
    ShippingPort      text,
    AimPort           text,
    Transport         text,
    FreightPrepaid    text,
    Shipdate          date,
    IFPartial         text,
    TransManner       text,
    BLmode            text,
    Tranship          text,
    Eta               text,
    Etd               text,
    GoodAgentID       text,
    GoodAgentName     text,
    TY_bz             text,
    PackList_bz       text,
    InvoiceSpec_bz    text,
    EnterStoreNO      text,
    StoreName         text,
    StoreAddress      text,
    StoreTel          text,
    StoreFax          text,
    StoreContact      text,
    EnterStoreDate    date,
    InsuranceDate     date,
    InsuranceFright   num,
    InsuranceAmount   num,
    InsuranceBL       text,
    InsuranceMemo     text,
    FormAStand        text,
    FormASBDate       date,
    FormASBAddr       text,
    FormAPZAddr       text,
    bz1               text,
    bz2               text,
    cy_TotalAmount    num,
    cy_TotalQty       num,
    cy_TotalCartons   num,
    cy_TotalVol       num,
    cy_TotalGW        num,
    cy_TotalNW        num,
    TotalReceive      num,
    TotalReceive_bz   text,
    Container_bz      text,
    PackageEN         text,
    bg_TotalAmount    num,
    bg_TotalQty       num,
    bg_TotalCartons   num,
    bg_TotalVol       num,
    bg_TotalGW        num,
    bg_TotalNW        num,
    s_state           text,
    b_version         int default 0
);
create index ix_doc_document_customer on doc_document (CustomerID);

create table doc_documentSub (
    father               text not null,
    serial_number        int,
    like line_product,
    mx_wxprice           num,
    mx_cgprice           num,
    mx_amount            num,
    mx_supplyid          text,
    mx_supplyname        text,
    like line_packing,
    mx_wxhtid            text,
    mx_cghtid            text,
    mx_cglineid          text
);
create index ix_doc_documentsub_father on doc_documentSub (father, serial_number);
create index ix_doc_documentsub_purchase on doc_documentSub (mx_cghtid, mx_wxhtid, mx_wlid);
create index ix_doc_documentsub_purchaseline on doc_documentSub (mx_cghtid, mx_cglineid);

create table doc_documentsub_bg (
    b_number     int,
    bg_hscode    text,
    bg_b_des_e   text,
    bg_b_des_c   text,
    bg_qty       num,
    bg_b_unit_s  text,
    bg_price     num,
    bg_amount    num,
    bg_b_unit_o  text,
    bg_cartons   num,
    bg_vol       num,
    bg_gw        num,
    bg_nw        num,
    bg_father    text not null,
    bg_wlid      text
);
create index ix_doc_documentsub_bg_father on doc_documentsub_bg (bg_father, b_number);

-- One row per purchase line with the customer of its export contract, the
-- export price, and what saved shipping documents shipped of it so far.
-- A line picked from an export-contract line (mx_wxlineid) takes that
-- line's price, and a shipping line picked from a purchase line
-- (mx_cglineid) counts for that line alone. Lines stored without their
-- source line are matched by contract and product, as they always were.
create view v_wxcgtocy as
select h.CustomerID as customerid, l.mx_wxhtno, l.father, l.serial_number, l.mx_lineid,
       l.mx_wlid, l.mx_b_name, l.mx_b_ggxh, l.mx_b_des_c, l.mx_b_des_e, l.mx_b_package,
       l.mx_b_unit_o, l.mx_b_unit_s, l.mx_cartons, l.mx_b_qtypercarton, l.mx_productqty,
       coalesce(sl.mx_price, sp.wxprice) as mx_wxprice,
       coalesce(sl.mx_price, sp.wxprice) * l.mx_productqty as mx_amount,
       l.mx_price, l.mx_b_price, l.mx_b_singlevol, l.mx_b_singlegw, l.mx_b_singlenw,
       l.mx_vol, l.mx_gw, l.mx_nw,
       coalesce(g.SupplyID, l.mx_supplyid) as mx_supplyid,
       coalesce(g.SupplyName, l.mx_supplyname) as mx_supplyname,
       l.mx_b_outsize_length, l.mx_b_outsize_width, l.mx_b_outsize_height,
       l.mx_outsidemark, l.mx_outjustmark,
       coalesce(bl.sumqty, 0) + coalesce(bp.sumqty, 0) as sumqty,
       coalesce(bl.sumcartons, 0) + coalesce(bp.sumcartons, 0) as sumcartons,
       coalesce(l.mx_productqty, 0) - coalesce(bl.sumqty, 0) - coalesce(bp.sumqty, 0) as notcyqty,
       coalesce(l.mx_cartons, 0) - coalesce(bl.sumcartons, 0) - coalesce(bp.sumcartons, 0) as notcyctns
from CG_StockSub l
join CG_Stock g on g.B_ID = l.father
left join WX_SalesConfirm h on h.B_ID = l.mx_wxhtno
left join WX_SalesConfirmSub sl on sl.father = l.mx_wxhtno and sl.mx_lineid = l.mx_wxlineid
left join (select father, mx_wlid, max(mx_price) as wxprice
           from WX_SalesConfirmSub
           group by father, mx_wlid) sp on sp.father = l.mx_wxhtno and sp.mx_wlid = l.mx_wlid
left join (select d.mx_cghtid, d.mx_cglineid,
                  sum(d.mx_productqty) as sumqty, sum(d.mx_cartons) as sumcartons
           from doc_documentSub d
           join doc_document dd on dd.B_ID = d.father
           where coalesce(d.mx_cglineid, '') <> ''
           group by d.mx_cghtid, d.mx_cglineid) bl
       on bl.mx_cghtid = l.father and bl.mx_cglineid = l.mx_lineid
left join (select d.mx_cghtid, d.mx_wxhtid, d.mx_wlid,
                  sum(d.mx_productqty) as sumqty, sum(d.mx_cartons) as sumcartons
           from doc_documentSub d
           join doc_document dd on dd.B_ID = d.father
           where coalesce(d.mx_cglineid, '') = ''
           group by d.mx_cghtid, d.mx_wxhtid, d.mx_wlid) bp
       on bp.mx_cghtid = l.father and bp.mx_wxhtid = l.mx_wxhtno and bp.mx_wlid = l.mx_wlid;
