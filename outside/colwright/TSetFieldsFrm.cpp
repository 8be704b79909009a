/*
 * Shows the s_columnlib rows of one table in a grid and writes the edited rows back. One constant
 * column list drives the select, the cells, the bound parameters and the update, so they stay in
 * step. Edits are remembered as row numbers in m_changedRows, which mean something only for the
 * rows loaded for m_table; that is why settle() runs before another table is loaded or the window
 * closes. save() checks the right and the numbers, then writes the remembered rows in one
 * transaction.
 */
#include "TSetFieldsFrm.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QCloseEvent>
#include <QSignalBlocker>

#include <span>

namespace {

// Decides how itemFor() shows a value and how bind() turns the cell back into one; a new kind
// needs a case in both.
enum class Kind {
    Key,      // the field name, not editable
    Text,
    Number,
    Flag,     // checked: -1
    Rule,     // checked: the flag is 0 (required, unique)
};

struct Column
{
    const char *field;
    const char *caption;
    Kind kind;
};

// The order is both the grid's column order and the select's field order. The key must stay first:
// updateStatement() skips entry 0, and the number message reads the field name from cell 0.
constexpr Column columns[] = {
    {"col_FieldName", "字段名", Kind::Key},
    {"col_Caption", "标题", Kind::Text},
    {"col_width", "宽度", Kind::Number},
    {"col_visible", "显示", Kind::Flag},
    {"col_position", "顺序", Kind::Number},
    {"col_AllowNull", "必填", Kind::Rule},
    {"col_AllowRepeat", "唯一", Kind::Rule},
    {"col_DefaultValue", "默认值", Kind::Text},
    {"col_cansearch", "快速查询", Kind::Flag},
    {"col_searchOrder", "查询顺序", Kind::Number},
};

QString fieldList()
{
    QStringList names;
    for (const Column &c : columns)
        names << QString::fromLatin1(c.field);
    return names.join(u',');
}

QString updateStatement()
{
    QStringList sets;
    // Skips the key, which only selects the row. The rest gives
    // col_Caption=:col_Caption,col_width=:col_width and so on, so each parameter bears its
    // column's name and save() can bind by that name.
    for (const Column &c : std::span(columns).subspan(1))
        sets << QStringLiteral("%1=:%1").arg(QString::fromLatin1(c.field));
    return QStringLiteral("update s_columnlib set %1 where col_TableName=:col_TableName"
                          " and col_FieldName=:col_FieldName")
        .arg(sets.join(u','));
}

QTableWidgetItem *itemFor(const Column &column, const Vel::SqlField &value, bool readOnly)
{
    auto *item = new QTableWidgetItem;
    switch (column.kind) {
    case Kind::Key:
        item->setText(value.asString());
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        break;
    case Kind::Text:
        item->setText(value.asString());
        break;
    case Kind::Number:
        item->setData(Qt::EditRole, value.asInteger());
        break;
    case Kind::Flag:
    case Kind::Rule:
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        // The comparison turns Rule columns round: a stored 0 leaves col_visible unchecked (false
        // == true) but checks col_AllowNull (false == false), since 0 there means the field is
        // required.
        item->setCheckState(value.asBool() == (column.kind == Kind::Flag) ? Qt::Checked : Qt::Unchecked);
        break;
    }
    // Comes after the switch, which makes flag cells checkable, so that a read-only grid can be
    // neither typed in nor ticked.
    if (readOnly)
        item->setFlags(item->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    return item;
}

void bind(Vel::SqlParam &param, const Column &column, const QTableWidgetItem *item)
{
    switch (column.kind) {
    case Kind::Key:
    case Kind::Text:
        // An emptied text cell is bound as a cleared parameter, not as a string of length zero.
        if (item->text().isEmpty())
            param.clear();
        else
            param.setString(item->text());
        break;
    case Kind::Number:
        param.setInteger(item->data(Qt::EditRole).toLongLong());
        break;
    case Kind::Flag:
    case Kind::Rule:
        // The inverse of itemFor(): a checked Flag gives -1 and a checked Rule gives 0, while an
        // unchecked Rule gives -1.
        param.setInteger((item->checkState() == Qt::Checked) == (column.kind == Kind::Flag) ? -1 : 0);
        break;
    }
}

} // namespace

TSetFieldsFrm::TSetFieldsFrm(QWidget *parent)
    : QWidget(parent)
    , m_dataModule(new TDMObj(this))
{
    m_ui.setupUi(this);
    m_ui.fields->setColumnCount(int(std::size(columns)));
    QStringList captions;
    for (const Column &c : columns)
        captions << QString::fromUtf8(c.caption);
    m_ui.fields->setHorizontalHeaderLabels(captions);

    // Typing and ticking both arrive here. The set keeps a row once, however many of its cells
    // change.
    connect(m_ui.fields, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) { m_changedRows.insert(item->row()); });
    connect(m_ui.saveButton, &QPushButton::clicked, this, &TSetFieldsFrm::saveClicked);
    // Short of the full right the dictionary is shown, not edited.
    m_readOnly = !RightsGate(*m_dataModule->ADOConnection).allows(RightsGate::columnDictionary, RightsGate::Action::Change);
    m_ui.saveButton->setEnabled(!m_readOnly);
    // Needs m_readOnly to be settled already, because the cells get their flags while they are
    // loaded.
    loadTables();
    // Connected only after the first load: adding the first table name changes the current index
    // and would otherwise call showTable() in the middle of loadTables().
    connect(m_ui.tableName, &QComboBox::currentIndexChanged, this, &TSetFieldsFrm::showTable);
}

void TSetFieldsFrm::loadTables()
{
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select distinct col_TableName from s_columnlib order by col_TableName"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        m_ui.tableName->addItem(q.field(0).asString());
    m_table = m_ui.tableName->currentText();
    loadRows();
}

void TSetFieldsFrm::showTable(int index)
{
    if (m_ui.tableName->itemText(index) == m_table)
        return;
    if (!settle()) {
        // The edits could not be saved and are still in the grid, so the box goes back to their
        // table. Its signals are blocked so that this does not count as a new choice.
        const QSignalBlocker blocker(m_ui.tableName);
        m_ui.tableName->setCurrentText(m_table);
        return;
    }
    m_table = m_ui.tableName->itemText(index);
    loadRows();
}

void TSetFieldsFrm::loadRows()
{
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select %1 from s_columnlib where col_TableName=:col_TableName"
                            " order by col_position, col_FieldName")
                 .arg(fieldList()));
    q.paramByName(QStringLiteral("col_TableName")).setString(m_table);
    q.open();

    // Filling the grid is not an edit, so its signals are blocked while the cells are set. The row
    // count comes first because setItem() needs an existing row.
    const QSignalBlocker blocker(m_ui.fields);
    m_ui.fields->setRowCount(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
        for (int c = 0; c < int(std::size(columns)); ++c)
            m_ui.fields->setItem(q.currentRow(), c, itemFor(columns[c], q.field(c), m_readOnly));
    }
    m_ui.fields->resizeColumnsToContents();
    m_changedRows.clear();
}

// A number cell edits as text: letters would be stored as 0.
bool TSetFieldsFrm::numbersAreValid()
{
    // Only rows about to be written are checked. The first bad cell ends the search, so the user
    // gets one message at a time.
    for (const int row : std::as_const(m_changedRows)) {
        for (int c = 0; c < int(std::size(columns)); ++c) {
            if (columns[c].kind != Kind::Number)
                continue;
            QTableWidgetItem *item = m_ui.fields->item(row, c);
            const QString text = item->data(Qt::EditRole).toString().trimmed();
            bool ok = false;
            // After trimming, "12" passes, while "1.5", "abc" and an empty cell fail.
            text.toLongLong(&ok);
            if (ok)
                continue;
            m_ui.fields->setCurrentItem(item);
            Vel::DialogService::information(QStringLiteral("第 %1 行（%2）的“%3”必须是整数：%4")
                                                .arg(row + 1)
                                                .arg(m_ui.fields->item(row, 0)->text(), QString::fromUtf8(columns[c].caption),
                                                     text.isEmpty() ? QStringLiteral("空") : text),
                                            this);
            return false;
        }
    }
    return true;
}

bool TSetFieldsFrm::save()
{
    // Asked again at the moment of writing, as save() is public and can be reached without the
    // save button.
    if (!RightsGate(*m_dataModule->ADOConnection).mayDo(RightsGate::columnDictionary, RightsGate::Action::Change, this))
        return false;
    if (!numbersAreValid())
        return false;
    Vel::SqlConnection *connection = m_dataModule->ADOConnection;
    Vel::SqlQuery q(connection);
    q.setSql(updateStatement());
    q.paramByName(QStringLiteral("col_TableName")).setString(m_table);
    try {
        connection->beginTransaction();
        for (const int row : std::as_const(m_changedRows)) {
            // Every column is bound anew for each row, the key included: it fills col_FieldName in
            // the where clause. The table name was bound once and holds for all rows.
            for (int c = 0; c < int(std::size(columns)); ++c)
                bind(q.paramByName(QString::fromLatin1(columns[c].field)), columns[c], m_ui.fields->item(row, c));
            q.execSql();
        }
        connection->commit();
    } catch (const Vel::DatabaseError &e) {
        // The error may come from beginTransaction() itself, so there may be nothing to roll back.
        // m_changedRows is left alone, which keeps the edits pending for another try.
        if (connection->inTransaction())
            connection->rollback();
        Vel::DialogService::error(e.message(), this);
        return false;
    }
    m_changedRows.clear();
    // Whoever reads the dictionary next reads the catalogue afresh too.
    Vel::SqlConnection::forgetCatalogue();
    return true;
}

void TSetFieldsFrm::saveClicked()
{
    if (save())
        Vel::DialogService::confirm(QStringLiteral("保存成功!"), this);
}

bool TSetFieldsFrm::settle()
{
    if (!isModified())
        return true;
    // A failed save() passes its false on and holds the caller back. Any answer other than Yes
    // drops the changes.
    if (Vel::DialogService::message(Vel::DialogService::Kind::Confirmation, QStringLiteral("数据已改变，是否保存!"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        == QMessageBox::Yes)
        return save();
    // Forgets only the row numbers; the edited text stays in the grid until the caller reloads it
    // or closes the window.
    m_changedRows.clear();
    // Whoever reads the dictionary next reads the catalogue afresh too.
    Vel::SqlConnection::forgetCatalogue();
    return true;
}

void TSetFieldsFrm::closeEvent(QCloseEvent *event)
{
    // An ignored event keeps the window open with its edits, for instance after a bad number
    // stopped save().
    if (settle())
        event->accept();
    else
        event->ignore();
}
