/*
 * Builds the form from its generated layout and lends out single controls for tests to drive; the
 * widgets stay owned by the form and die with it.
 */
#include "DetailTestForm.h"

#include "ui_DetailTestForm.h"

DetailTestForm::DetailTestForm(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::DetailTestForm>())
{
    ui->setupUi(this);
}

// Defaulted here, where the Ui class is complete enough to delete.
DetailTestForm::~DetailTestForm() = default;

QLineEdit *DetailTestForm::key() const
{
    return ui->B_ID;
}

Vel::ClickEdit *DetailTestForm::customer() const
{
    return ui->b_customer;
}

Vel::EditDateTimePicker *DetailTestForm::date() const
{
    return ui->b_date;
}

Vel::TreeList *DetailTestForm::grid() const
{
    return ui->DetailList1;
}

QLineEdit *DetailTestForm::note() const
{
    return ui->b_note;
}

QString DetailTestForm::createTableSql(bool postgres)
{
    // Only the photo column differs by backend: PostgreSQL has no blob type, so %1 becomes bytea
    // there.
    return QStringLiteral("create table t_line (Father text, serial_number integer, l_goods text, "
                          "l_qty numeric(18,4), l_count integer, l_ship date, l_urgent text, l_note text, "
                          "l_photo %1)")
        .arg(postgres ? QStringLiteral("bytea") : QStringLiteral("blob"));
}
