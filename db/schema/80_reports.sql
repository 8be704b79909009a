-- Report templates, one row per template of a module; b_ReportContent is
-- the template document, byte for byte what a ".rmf" file holds.

create table s_report (
    b_id             text primary key,
    b_ChineseName    text,
    b_ReportTitle    text,
    b_ReportContent  blob,
    b_type           text,
    b_ReportOrder    int
);

create index s_report_module on s_report (b_ChineseName);
