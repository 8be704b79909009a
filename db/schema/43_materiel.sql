-- Products: descriptions, units, prices, main supplier, packing and the
-- picture (JPEG bytes), and the product category tree.

create table b_materiel (
    b_id               text primary key,
    b_name             text,
    b_ggxh             text,
    b_property         text,
    b_unit_s           text,
    b_price            num,
    b_des_c            text,
    b_des_e            text,
    b_mainsupplyid     text,
    b_cgprice          num,
    b_mainsupplyname   text,
    b_helpcode         text,
    b_cateid           text,
    b_image            blob,
    b_unit_o           text,
    b_outsize_length   num,
    b_outsize_width    num,
    b_outsize_height   num,
    b_singlegw         num,
    b_singlevol        num,
    b_singlenw         num,
    b_qtypercarton     num,
    b_package          text,
    b_bz               text,
    b_version          int default 0
);
create index ix_b_materiel_cate on b_materiel (b_cateid);
create index ix_b_materiel_supply on b_materiel (b_mainsupplyid);

create category table b_materiel_bmfl;

-- The products without their pictures, with the category's name: what the
-- product picks and the category chooser read.
create view v_materiel as
select m.b_id, m.b_name, m.b_ggxh, m.b_property, m.b_unit_s, m.b_price,
       m.b_des_c, m.b_des_e, m.b_mainsupplyid, m.b_cgprice, m.b_mainsupplyname,
       m.b_helpcode, m.b_cateid, c.mc_b as b_catename, m.b_unit_o,
       m.b_outsize_length, m.b_outsize_width, m.b_outsize_height,
       m.b_singlegw, m.b_singlevol, m.b_singlenw, m.b_qtypercarton,
       m.b_package, m.b_bz
from b_materiel m
left join b_materiel_bmfl c on c.b_id = m.b_cateid;
