-- The categories of the common data (data dictionary entries): one flat
-- level, shown directly under the root of the list's tree.

create category table b_other_bmfl;
