#pragma once

#include "ui_Tdefviewfrm.h"

#include <QDialog>

namespace Vel {
class SqlConnection;
}

// "显示字段自定义": the grid columns of one selection view (caption, width,
// shown, position). Edits stay in the dialog until "确认" stores every row
// in one transaction; "取消" stores nothing. The dialog connects through
// Storelink itself and closes its connection when it goes.
class Tdefviewfrm : public QDialog
{
    Q_OBJECT

public:
    // Throws Vel::DatabaseError when the database cannot be reached.
    explicit Tdefviewfrm(const QString &selectId, QWidget *parent = nullptr);
    ~Tdefviewfrm() override;

    QString SelectID;

private:
    void loadRows();
    // Checks the numbers, then writes; false (after telling the user) when
    // a cell is no number or the database refused.
    bool store();
    void Button1Click();

    Ui::Tdefviewfrm m_ui;
    Vel::SqlConnection *ADOConnection1;
};
