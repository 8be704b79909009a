#pragma once

#include "ui_Tdefviewfrm.h"

#include <framework/grids/ColumnSettingsEditor.h>

#include <QDialog>

#include <optional>

namespace Vel {
class SqlConnection;
}

// "显示字段自定义": the grid columns of one selection view (caption, width,
// shown, position). Edits stay in the dialog until "确认" stores every row
// in one transaction; "取消" stores nothing. Every user sees these columns:
// below the full right on the view's module (on the column dictionary for a
// view of no module) the dialog only shows them. The dialog connects through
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
    void Button1Click();

    Ui::Tdefviewfrm m_ui;
    std::optional<ColumnSettingsEditor> m_editor;
    Vel::SqlConnection *ADOConnection1;
};
