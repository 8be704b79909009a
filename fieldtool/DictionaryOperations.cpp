/*
 * Carries out the bulk and single-table work on dictionary rows, with DictionaryTarget doing the
 * SQL. The bulk operations give forEachField a step that asks the user and returns a write;
 * forEachField then runs that write in its own transaction and deals with failure. The
 * single-table operations compare the source table's columns with the rows present, and write a
 * whole list in one transaction without asking. New rows from either path are put together in
 * insertRow, so styles, key columns and number checks work alike in both.
 */
#include "DictionaryOperations.h"

#include <framework/saving/SaveTransaction.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/values/NumberText.h>
#include <platform/windows/DialogService.h>

#include <QRegularExpression>

#include <algorithm>

using Vel::DialogService;

namespace {

const QString lineBreak = QStringLiteral("\n");
constexpr auto YesNo = QMessageBox::Yes | QMessageBox::No;
constexpr auto FourAnswers = QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::YesToAll;

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isIgnored(const QString &field, const QStringList &ignored)
{
    return ignored.contains(field.trimmed(), Qt::CaseInsensitive);
}

// The record's version is the system's own: no form or list shows it, so
// it has no dictionary row to fill, update or miss.
bool isSystemsOwn(const QString &field)
{
    return sameName(field, SaveTransaction::VersionColumn);
}

// Takes its list by value, so the caller's list stays unchanged. Fill and update use it; remove
// passes an empty list instead, so that a row existing for the version column can still be
// deleted.
QStringList withSystemsOwn(QStringList ignored)
{
    return ignored << SaveTransaction::VersionColumn;
}

void execute(Vel::SqlConnection *connection, const QString &sql)
{
    Vel::SqlQuery q(connection);
    q.setSql(sql);
    q.execSql();
}

// The column a NOT NULL failure names, from SQLite's or PostgreSQL's message.
QString columnLeftEmpty(const QString &message)
{
    // The greedy part before the last dot swallows table and schema: "NOT NULL constraint failed:
    // dict.caption" yields "caption".
    static const QRegularExpression sqlite(QStringLiteral("NOT NULL constraint failed: [\\w.]*\\.(\\w+)"));
    static const QRegularExpression postgres(QStringLiteral("null value in column \"(\\w+)\""));
    for (const QRegularExpression *pattern : {&sqlite, &postgres}) {
        const QRegularExpressionMatch match = pattern->match(message);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

} // namespace

DictionaryOperations::DictionaryOperations(const DictionaryTarget &target, QWidget *parent)
    : m_target(target)
    , m_parent(parent)
{
}

QMessageBox::StandardButton DictionaryOperations::ask(const QString &text, QMessageBox::StandardButtons buttons) const
{
    return DialogService::message(DialogService::Kind::Information, text, buttons, QMessageBox::NoButton, m_parent);
}

// Keeps a to-all answer in toAll, which the caller owns: after NoToAll each later call returns
// false without asking, after YesToAll true. A plain Yes or No leaves toAll at None, so the next
// field is asked again. An answer that is none of the Yes buttons counts as No.
bool DictionaryOperations::confirmed(const QString &question, Answer &toAll) const
{
    if (toAll == Answer::None) {
        const auto answer = ask(question, FourAnswers);
        if (answer == QMessageBox::YesToAll)
            toAll = Answer::YesToAll;
        else if (answer == QMessageBox::NoToAll)
            toAll = Answer::NoToAll;
        else
            return answer == QMessageBox::Yes;
    }
    return toAll == Answer::YesToAll;
}

QStringList DictionaryOperations::fieldsOf(const QString &table) const
{
    Vel::SqlConnection *connection = m_target.connection();
    // Without this, columns added or dropped since the last read could be missed.
    connection->forgetCatalogue();
    QStringList fields;
    for (const Vel::ColumnInfo &column : connection->tableColumns(table))
        fields << column.name;
    // No columns is taken to mean no such table or view, so callers can rely on a list that is not
    // empty.
    if (fields.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("数据库中没有表或视图：%1").arg(table));
    return fields;
}

void DictionaryOperations::forEachField(const QString &table, const QStringList &ignored, const FieldStep &step,
                                        const std::function<QString(const QString &field)> &failureText)
{
    Vel::SqlConnection *connection = m_target.connection();
    const QStringList fields = fieldsOf(table);
    // Lives for one call, so a to-all answer covers the rest of this table and the next table asks
    // again.
    Answer toAll = Answer::None;
    for (int position = 0; position < fields.size(); ++position) {
        const QString &field = fields.at(position);
        // Skipped fields still use up their position: with A, B, C and B ignored, C keeps position
        // 2, so values derived from the position do not shift with the ignore list.
        if (isIgnored(field, ignored))
            continue;
        // Runs outside the transaction because it may wait for the user. An empty function means
        // the field is left alone; an exception thrown in step itself is not caught here and ends
        // the operation.
        const FieldWrite write = step(field, position, toAll);
        if (!write)
            continue;
        connection->beginTransaction();
        try {
            write();
            connection->commit();
        } catch (const Vel::DatabaseError &) {
            // The failed write or commit may have ended the transaction already, hence the test.
            // The rollback comes before the question, so no lock is held while the dialog is open.
            if (connection->inTransaction())
                connection->rollback();
            const QString question = failureText(field) + QStringLiteral("是否忽略该条记录？") + lineBreak
                + QStringLiteral("YES：忽略 NO：取消整表操作");
            // Anything but Yes gives up the rest of this table only; the caller's loop goes on
            // with the next one. Fields committed earlier stay.
            if (DialogService::message(DialogService::Kind::Warning, question, YesNo, QMessageBox::NoButton, m_parent)
                != QMessageBox::Yes)
                return;
        } catch (...) {
            // Other exceptions offer no skipping: the field is undone and the exception ends the
            // whole run, remaining tables included.
            if (connection->inTransaction())
                connection->rollback();
            throw;
        }
    }
}

void DictionaryOperations::insertRow(const QString &table, const QString &field, int position,
                                     const QList<StyleFile::Entry> &styles, QString *lastField)
{
    DictionaryTarget::Values values;
    for (const StyleFile::Entry &entry : styles) {
        const QVariant value = entry.style.valueFor(table, field, position);
        // A null value leaves the column out of the insert altogether, so the database applies its
        // own default there.
        if (value.isNull())
            continue;
        values.append({entry.field, value});
        if (lastField)
            *lastField = entry.field;
    }
    // A row is found by its table and field names: whatever the styles say,
    // a new row starts with them.
    const auto holds = [&values](const QString &target) {
        return std::any_of(values.cbegin(), values.cend(), [&](const auto &value) { return sameName(value.first, target); });
    };
    // Prepending the key and then the name puts the name first: styles that give only a caption
    // produce name, key, caption. A column that the styles already fill keeps their value, as
    // naming it twice would make the insert invalid.
    if (!holds(m_target.keyField()))
        values.prepend({m_target.keyField(), field});
    if (!holds(m_target.nameField()))
        values.prepend({m_target.nameField(), table});
    // Done before the insert, so that the message can name the column and the value instead of
    // relaying a server error.
    checkNumbers(table, field, values);
    try {
        m_target.insertRow(values);
    } catch (const Vel::DatabaseError &e) {
        // Searches the server's own wording for the empty column; if neither pattern fits, the
        // general message is used. The error is thrown again as a DatabaseError, which
        // forEachField needs in order to offer skipping the field.
        const QString empty = columnLeftEmpty(e.serverText());
        const QString reason = empty.isEmpty()
            ? QStringLiteral("数据库拒绝了这一行：%1").arg(e.message())
            : QStringLiteral("字段 %1 不能为空，请在“设置”页为它选择填充方式").arg(empty);
        throw Vel::DatabaseError(QStringLiteral("%1::%2 的字典行未能添加：%3").arg(table, field, reason));
    }
}

// A fixed value that is no number cannot go into a number column.
void DictionaryOperations::checkNumbers(const QString &table, const QString &field,
                                        const DictionaryTarget::Values &values) const
{
    const QList<Vel::ColumnInfo> columns = m_target.connection()->tableColumns(m_target.table());
    for (const auto &[target, value] : values) {
        const auto column = std::find_if(columns.cbegin(), columns.cend(),
                                          [&](const Vel::ColumnInfo &info) { return sameName(info.name, target); });
        // A column the dictionary table does not have is passed over here; DictionaryTarget checks
        // the names when it builds the insert.
        if (column == columns.cend() || !Vel::isNumeric(column->type))
            continue;
        if (Vel::NumberText::read(value.toString()).kind == Vel::NumberText::Kind::Invalid)
            throw Vel::DatabaseError(QStringLiteral("%1::%2 的字典行未能添加：字段 %3 是数字字段，填充值“%4”不是数字")
                                         .arg(table, field, target, value.toString()));
    }
}

void DictionaryOperations::fill(const QStringList &tables, Questions questions, SameName sameName,
                                const QList<StyleFile::Entry> &styles, const QStringList &ignored)
{
    for (const QString &table : tables) {
        if (questions.perTable
            && ask(QStringLiteral("开始填充表 - ") + table + lineBreak + QStringLiteral("YES：填充 NO：忽略"), YesNo)
                != QMessageBox::Yes)
            continue;
        // Shared by reference between the write, which sets it, and the failure text, which reads
        // it after the write has failed. It therefore has to outlive both lambdas.
        QString lastField;
        const auto step = [&](const QString &field, int position, Answer &toAll) -> FieldWrite {
            const QString name = table + QStringLiteral("::") + field;
            if (questions.perField
                && ask(QStringLiteral("开始填充字段 - ") + name + lineBreak + QStringLiteral("YES：填充 NO：忽略"), YesNo)
                    != QMessageBox::Yes)
                return {};
            // Keep and Overwrite decide without a question; Ask goes through confirmed(), so one
            // to-all answer settles the remaining duplicates of this table. A field without a row
            // skips this choice and is simply inserted.
            const bool replace = m_target.hasRow(table, field);
            if (replace) {
                if (sameName == SameName::Keep)
                    return {};
                if (sameName == SameName::Ask
                    && !confirmed(QStringLiteral("发现同名字段 - ") + name + QStringLiteral("，是否替换？") + lineBreak
                                      + QStringLiteral("YES：替换 NO：忽略 NoToAll： 全部忽略 YesToAll：全部替换"),
                                  toAll))
                    return {};
            }
            // The write runs after step has returned, so position and replace, which are local to
            // step, must be captured by value. The old row is removed in the same transaction as
            // the insert: if the insert fails, the rollback brings the old row back.
            return [&, field, position, replace] {
                if (replace)
                    m_target.removeRow(table, field);
                // Cleared so that a failure before any value is collected does not name a column
                // left over from the previous field.
                lastField.clear();
                insertRow(table, field, position, styles, &lastField);
            };
        };
        forEachField(table, withSystemsOwn(ignored), step, [&](const QString &field) {
            return table + QStringLiteral("::") + field + QStringLiteral(" 填充到 ") + lastField + QStringLiteral(" 错误！");
        });
    }
    DialogService::information(QStringLiteral("填充完毕"), m_parent);
}

// Goes through the source table's present columns, so rows of columns that no longer exist are not
// reached; surplusFields and removeRows deal with those. The field question offers to-all answers,
// unlike the one in update.
void DictionaryOperations::remove(const QStringList &tables, Questions questions)
{
    for (const QString &table : tables) {
        if (questions.perTable
            && ask(QStringLiteral("开始删除表 - ") + table + lineBreak + QStringLiteral("YES：删除 NO：忽略"), YesNo)
                != QMessageBox::Yes)
            continue;
        const auto step = [&](const QString &field, int, Answer &toAll) -> FieldWrite {
            if (questions.perField
                && !confirmed(QStringLiteral("开始删除字段 - ") + table + QStringLiteral("::") + field
                                  + QStringLiteral("，是否删除？") + lineBreak
                                  + QStringLiteral("YES：删除 NO：忽略 NoToAll： 全部忽略 YesToAll：全部删除"),
                              toAll))
                return {};
            return [&, field] { m_target.removeRow(table, field); };
        };
        forEachField(table, {}, step, [&](const QString &field) {
            return table + QStringLiteral("::") + field + QStringLiteral(" 删除失败！");
        });
    }
}

void DictionaryOperations::update(const QStringList &tables, Questions questions, const QString &targetField,
                                  const FillStyle &style, const QStringList &ignored)
{
    for (const QString &table : tables) {
        if (questions.perTable
            && ask(QStringLiteral("开始更新表 - ") + table + lineBreak + QStringLiteral("YES：更新 NO：忽略"), YesNo)
                != QMessageBox::Yes)
            continue;
        const auto step = [&](const QString &field, int position, Answer &) -> FieldWrite {
            if (questions.perField
                && ask(QStringLiteral("开始更新字段 - ") + table + QStringLiteral("::") + field
                           + QStringLiteral("，是否更新？") + lineBreak + QStringLiteral("YES：更新 NO：忽略"),
                       YesNo)
                    != QMessageBox::Yes)
                return {};
            // Worked out before the transaction starts. A null value leaves the cell as it is
            // instead of clearing it, though the field still goes through an empty transaction.
            const QVariant value = style.valueFor(table, field, position);
            return [&, field, value] {
                if (!value.isNull())
                    m_target.setValue(targetField, value, table, field);
            };
        };
        forEachField(table, withSystemsOwn(ignored), step, [&](const QString &field) {
            return table + QStringLiteral("::") + field + QStringLiteral(" 更新到 ") + targetField + QStringLiteral(" 错误！");
        });
    }
    DialogService::information(QStringLiteral("更新完毕"), m_parent);
}

// Names are compared without regard to case, so a row for "NAME" covers a column "name".
QStringList DictionaryOperations::missingFields(const QString &table) const
{
    const QStringList present = m_target.fieldsWithRows(table);
    QStringList missing;
    for (const QString &field : fieldsOf(table)) {
        if (!present.contains(field, Qt::CaseInsensitive) && !isSystemsOwn(field))
            missing << field;
    }
    return missing;
}

// The reverse of missingFields. The version column needs no exception here: while the table has
// it, a row for it is not surplus.
QStringList DictionaryOperations::surplusFields(const QString &table) const
{
    const QStringList fields = fieldsOf(table);
    QStringList surplus;
    for (const QString &field : m_target.fieldsWithRows(table)) {
        if (!fields.contains(field, Qt::CaseInsensitive))
            surplus << field;
    }
    return surplus;
}

void DictionaryOperations::addRows(const QString &table, const QStringList &fields,
                                   const QList<StyleFile::Entry> &styles)
{
    // Read before the transaction begins, so an unknown table throws with nothing to roll back.
    // The position is taken from the full column list, not from the fields to add: adding only C
    // to a table of A, B, C gives it position 2, the same as fill would.
    const QStringList all = fieldsOf(table);
    Vel::SqlConnection *connection = m_target.connection();
    connection->beginTransaction();
    try {
        for (const QString &field : fields)
            insertRow(table, field, int(all.indexOf(field)), styles);
        // Reached only when each row went in; the first failure undoes the rows before it and
        // passes the exception on to the caller.
        connection->commit();
    } catch (...) {
        connection->rollback();
        throw;
    }
}

// All or nothing, as in addRows. Removing a field that has no row is no error, since the delete
// then just affects no rows.
void DictionaryOperations::removeRows(const QString &table, const QStringList &fields)
{
    Vel::SqlConnection *connection = m_target.connection();
    connection->beginTransaction();
    try {
        for (const QString &field : fields)
            m_target.removeRow(table, field);
        connection->commit();
    } catch (...) {
        connection->rollback();
        throw;
    }
}
