/*
 * Builds the bill dialog from its generated layout, lends out its detail grid and supplies the
 * statements that create the tables behind it, which the caller has to run.
 */
#include "BillTestForm.h"

#include "ui_BillTestForm.h"

BillTestForm::BillTestForm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::BillTestForm>())
{
    ui->setupUi(this);
}

// Defined here because deleting the Ui object needs its complete class, which the header only
// declares.
BillTestForm::~BillTestForm() = default;

Vel::TreeList *BillTestForm::grid() const
{
    return ui->dxTreeList1;
}

QStringList BillTestForm::createTablesSql()
{
    // No foreign key ties the line tables to t_bill, so a line whose Father matches no bill is
    // accepted.
    return {
        QStringLiteral("create table t_bill (b_id varchar(40) primary key, b_name varchar(80), "
                       "b_code varchar(40), b_date date, b_flag integer, b_memo varchar(200), s_state varchar(10), "
                       "b_version integer default 0)"),
        QStringLiteral("create table t_billsub (Father varchar(40) not null, serial_number integer, "
                       "mx_name varchar(80), mx_qty numeric(18,4), mx_date date)"),
        QStringLiteral("create table t_billsub2 (Father varchar(40) not null, mx_name varchar(80) not null)"),
    };
}
