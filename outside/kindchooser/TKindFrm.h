#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TKindFrm;
}

namespace Vel {
class SqlConnection;
}

// The category choice: the category tree with OK and Cancel; a double-click
// on a category chooses it.
class TKindFrm : public QDialog
{
    Q_OBJECT

public:
    // Throws Vel::DatabaseError when the category table cannot be read.
    TKindFrm(Vel::SqlConnection *connection, const QString &categoryTable, QWidget *parent = nullptr);
    ~TKindFrm() override;

    // The id of the chosen category; empty for the root.
    QString chosenId() const;

private:
    std::unique_ptr<Ui::TKindFrm> ui;
};
