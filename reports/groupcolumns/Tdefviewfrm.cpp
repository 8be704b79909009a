/*
 * Lets the user edit one column set of s_groupcollib in a grid, leaving loading and storing to
 * ColumnSettingsEditor. The constructor describes the fields, builds the editor on the form's grid
 * and loads it; the button stores. The dialog's result tells the caller whether its own grid needs
 * rebuilding.
 */
#include "Tdefviewfrm.h"
#include "ui_Tdefviewfrm.h"

namespace {

using Kind = ColumnSettingsEditor::Kind;

QList<ColumnSettingsEditor::Column> columnsOf(Tdefviewfrm::Build build)
{
    QList<ColumnSettingsEditor::Column> columns = {
        {QStringLiteral("col_table"), QString(), Kind::Hidden, 0},
        {QStringLiteral("col_field"), QStringLiteral("字段名"), Kind::Field, 100},
        {QStringLiteral("col_caption"), QStringLiteral("标题"), Kind::Text, 110},
        {QStringLiteral("col_width"), QStringLiteral("宽度"), Kind::Number, 50},
        {QStringLiteral("col_visible"), QStringLiteral("是否显示"), Kind::Check, 64},
        {QStringLiteral("col_position"), QStringLiteral("显示位置"), Kind::Number, 64},
    };
    // The filter fields are appended, so the first six entries are the same for both builds.
    if (build == Tdefviewfrm::Build::Statistics) {
        columns << ColumnSettingsEditor::Column{QStringLiteral("col_cansearch"), QStringLiteral("是否可检索"),
                                                Kind::Check, 72}
                << ColumnSettingsEditor::Column{QStringLiteral("col_searchorder"), QStringLiteral("检索顺序"),
                                                Kind::Number, 64};
    }
    return columns;
}

} // namespace

Tdefviewfrm::Tdefviewfrm(Vel::SqlConnection *connection, const QString &source, const QString &set, Build build,
                         const QString &module, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::Tdefviewfrm>())
    , m_connection(connection)
{
    m_ui->setupUi(this);
    // Built here and not in the initializer list, because the grid exists only after setupUi. The
    // two pairs name the source and the set being edited.
    m_editor.emplace(m_ui->dxDBGrid1, QStringLiteral("s_groupcollib"),
                     QList<std::pair<QString, QString>>{{QStringLiteral("col_table"), source},
                                                        {QStringLiteral("col_group"), set}},
                     columnsOf(build), module);
    connect(m_ui->Button1, &QPushButton::clicked, this, &Tdefviewfrm::Button1Click);
    m_editor->load(m_connection, m_ui->Button1);
}

// Defined where Ui::Tdefviewfrm is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
Tdefviewfrm::~Tdefviewfrm() = default;

void Tdefviewfrm::Button1Click()
{
    // When store returns false the dialog stays open.
    if (m_editor->store(m_connection, this))
        accept();
}
