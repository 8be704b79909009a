-- The categories of the accounts (b_user and b_user_qx are system tables of
-- the framework).

create category table b_user_bmfl;
