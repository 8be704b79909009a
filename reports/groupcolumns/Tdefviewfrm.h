#pragma once

#include <framework/grids/ColumnSettingsEditor.h>

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Tdefviewfrm;
}

namespace Vel {
class SqlConnection;
}

// "显示字段自定义": the columns of one column set of s_groupcollib (caption,
// width, shown, position; for the statistics also whether a field is offered
// as a filter and in which order). "确认" stores every row in one
// transaction; "取消" stores nothing. The sets are every user's: below the
// full right on the window's module the dialog only shows them. Runs on the
// caller's connection.
class Tdefviewfrm : public QDialog
{
    Q_OBJECT

public:
    enum class Build { PriceSearch, Statistics };

    // module: the window's, whose full right writing the set takes.
    Tdefviewfrm(Vel::SqlConnection *connection, const QString &source, const QString &set, Build build,
                const QString &module, QWidget *parent = nullptr);
    ~Tdefviewfrm() override;

private:
    void Button1Click();

    std::unique_ptr<Ui::Tdefviewfrm> m_ui;
    Vel::SqlConnection *m_connection;
    std::optional<ColumnSettingsEditor> m_editor;
};
