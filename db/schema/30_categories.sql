-- The categories of the common data (data dictionary entries): one flat
-- level, shown directly under the root of the list's tree.

create table b_other_bmfl (
    b_id    text primary key,
    mc_a    text,
    bm_b    text,
    mc_b    text,
    js      int,
    bm_1_b  text,
    bm_2_b  text,
    bm_3_b  text,
    bm_4_b  text,
    bm_5_b  text,
    bm_6_b  text,
    mc_1_b  text,
    mc_2_b  text,
    mc_3_b  text,
    mc_4_b  text,
    mc_5_b  text,
    mc_6_b  text
);
