-- Numbering rules: one row per business table. A number is
-- qz + zz + hz + running number (AutoFormat) + wz, with the part named by
-- DatePos ("QZ", "ZZ", "HZ", "WZ") taken as a date picture. LastNo is the
-- rule's counter: the largest running number handed out or saved, NULL
-- until the numbering first scans the table.
create table s_AutoID (
    TableName   text primary key,
    ModuleName  text,
    qz          text,
    zz          text,
    hz          text,
    Auto        text,
    AutoFormat  text,
    wz          text,
    DatePos     text,
    used        flag default 0,
    LastNo      bigint
);
