-- The staff file: one row per employment contract, with the photo (JPEG
-- bytes); an employee without number has left. The category "离职" holds
-- the leavers.

create table b_employee (
    b_id            text primary key,
    b_gh            text,
    b_name          text,
    b_sex           text,
    b_iccard        text,
    b_indate        date,
    b_gw            text,
    b_htstartdate   date,
    b_htenddate     date,
    b_staycard      text,
    b_staycarddate  date,
    b_birthday      date,
    b_idcard        text,
    b_oldaddress    text,
    b_newaddress    text,
    b_salarytype    text,
    b_salary        num,
    b_department    text,
    b_phone         text,
    b_cateid        text,
    b_ifhs          flag,
    b_ifsx          flag,
    b_ifleave       flag,
    b_image         blob,
    b_version       int default 0
);
create index ix_b_employee_cate on b_employee (b_cateid);
create index ix_b_employee_gh on b_employee (b_gh);

create category table b_employee_bmfl;

-- The employee number range of each department, read by the free-number
-- picker; kept by the administrator.
create table s_setworkshop (
    workshop  text primary key,
    ghfrom    int not null,
    ghto      int not null
);
