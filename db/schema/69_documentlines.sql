-- The product columns that every document line carries (quotation,
-- contract, purchase and shipping lines), in two blocks because the price
-- columns between them differ by kind. A table takes a block with
-- "like <block>" in its column list.

-- The product as picked: number, names, descriptions, package and units,
-- with the cartons and the quantity.
create column block line_product (
    mx_wlid              text,
    mx_b_name            text,
    mx_b_ggxh            text,
    mx_b_des_e           text,
    mx_b_des_c           text,
    mx_b_package         text,
    mx_b_unit_o          text,
    mx_cartons           num,
    mx_b_qtypercarton    num,
    mx_productqty        num,
    mx_b_unit_s          text
);

-- Weights and volume per carton and in total, the marks, the carton's
-- outer size and the remarks.
create column block line_packing (
    mx_b_singlenw        num,
    mx_b_singlegw        num,
    mx_b_singlevol       num,
    mx_nw                num,
    mx_gw                num,
    mx_vol               num,
    mx_outjustmark       text,
    mx_outsidemark       text,
    mx_b_outsize_length  num,
    mx_b_outsize_width   num,
    mx_b_outsize_height  num,
    mx_bz1               text,
    mx_bz2               text,
    mx_bz3               text
);
