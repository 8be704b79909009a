/*
 * Edits the stored column settings of one selection view. The constructor opens a connection, then
 * creates and loads a ColumnSettingsEditor, which does the reading and storing; the confirm button
 * closes the dialog only after a successful store.
 */
#include "Tdefviewfrm.h"

#include <framework/data/StorelinkReader.h>
#include <framework/rights/SelectionModule.h>

#include <platform/connection/SqlConnection.h>

namespace {

using Kind = ColumnSettingsEditor::Kind;

// The selectid column is hidden because it holds the same key for every row of the view.
const QList<ColumnSettingsEditor::Column> columns = {
    {QStringLiteral("selectid"), QString(), Kind::Hidden, 0},
    {QStringLiteral("col_field"), QStringLiteral("字段名"), Kind::Field, 110},
    {QStringLiteral("col_caption"), QStringLiteral("标题"), Kind::Text, 120},
    {QStringLiteral("col_width"), QStringLiteral("宽度"), Kind::Number, 50},
    {QStringLiteral("col_visible"), QStringLiteral("是否显示"), Kind::Check, 64},
    {QStringLiteral("col_position"), QStringLiteral("显示位置"), Kind::Number, 64},
};

} // namespace

Tdefviewfrm::Tdefviewfrm(const QString &selectId, QWidget *parent)
    : QDialog(parent)
    , SelectID(selectId)
    , ADOConnection1(new Vel::SqlConnection(this))
{
    m_ui.setupUi(this);
    connect(m_ui.Button1, &QPushButton::clicked, this, &Tdefviewfrm::Button1Click);

    ADOConnection1->setConnectionString(StorelinkReader::connectionString());
    ADOConnection1->open();
    // The editor is created late, as it needs the grid from setupUi() and the rights module looked
    // up over the open connection.
    m_editor.emplace(m_ui.dxDBGrid1, QStringLiteral("s_selectcolumnlib"),
                     QList<std::pair<QString, QString>>{{QStringLiteral("selectid"), SelectID}}, columns,
                     SelectionModule::ofLayout(*ADOConnection1, SelectID));
    m_editor->load(ADOConnection1, m_ui.Button1);
}

Tdefviewfrm::~Tdefviewfrm() = default;

void Tdefviewfrm::Button1Click()
{
    // When store() returns false the dialog stays open with the edits still in it.
    if (m_editor->store(ADOConnection1, this))
        accept();
}
