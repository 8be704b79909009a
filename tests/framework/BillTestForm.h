#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class BillTestForm;
}

namespace Vel {
class TreeList;
}

// A document form for the save tests: header controls named after the
// columns of t_bill and a detail grid over t_billsub.
class BillTestForm : public QDialog
{
    Q_OBJECT

public:
    explicit BillTestForm(QWidget *parent = nullptr);
    ~BillTestForm() override;

    Vel::TreeList *grid() const;

    // The test tables on the current backend: the master, its lines, and a
    // second line table whose mx_name is required.
    static QStringList createTablesSql();

private:
    std::unique_ptr<Ui::BillTestForm> ui;
};
