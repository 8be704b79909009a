#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class RecordTestForm;
}

// A record form built from a .ui file whose controls are named (in mixed
// letter case) after the columns of the test table t_record.
class RecordTestForm : public QDialog
{
    Q_OBJECT

public:
    explicit RecordTestForm(QWidget *parent = nullptr);
    ~RecordTestForm() override;

    // t_record on the current backend; s_state has no control on the form.
    static QString createTableSql(bool postgres);

private:
    std::unique_ptr<Ui::RecordTestForm> ui;
};
