/*
 * Builds the record dialog from its generated layout and supplies the statement that creates its
 * table.
 */
#include "RecordTestForm.h"

#include "ui_RecordTestForm.h"

RecordTestForm::RecordTestForm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::RecordTestForm>())
{
    ui->setupUi(this);
}

// Needs the complete Ui class, hence not in the header.
RecordTestForm::~RecordTestForm() = default;

QString RecordTestForm::createTableSql(bool postgres)
{
    const QString blob = postgres ? QStringLiteral("bytea") : QStringLiteral("blob");
    // A single arg() call fills both %1 marks, so b_rich and b_photo get the same type.
    return QStringLiteral("create table t_record (b_id text primary key, b_name text, b_amount numeric(18,4), "
                          "b_count integer, b_date date, b_flag integer, b_kind text, b_memo text, b_rich %1, "
                          "b_picked date, b_colour integer, b_photo %1, s_state text)")
        .arg(blob);
}
