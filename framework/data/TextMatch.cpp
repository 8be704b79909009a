#include "TextMatch.h"

#include <platform/connection/SqlConnection.h>
#include <platform/lists/PagedListModel.h>
#include <platform/sql/SqlQuery.h>

#include <algorithm>
#include <cmath>

namespace TextMatch {

namespace {

constexpr QChar escape = u'!';
// The shortest run of plain characters that a trigram index can look up.
constexpr int TrigramRun = 3;

bool hasTrigramRun(const QString &text)
{
    int run = 0;
    for (const QChar c : text) {
        run = (c == u'%' || c == u'_') ? 0 : run + 1;
        if (run >= TrigramRun)
            return true;
    }
    return false;
}

QString escaped(const QString &text, QStringView special)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (special.contains(c))
            result += escape;
        result += c;
    }
    return result;
}

// Whether so many rows contain the text that a scan in the list's order
// fills its first page sooner than the full-text table hands over its
// matches: the table yields every match before the first row is read, while
// a scan stops after a page. With m matches among n rows the one reads m
// entries, the other about page * n / m rows; they meet at m = sqrt(page * n),
// so a probe that finds that many matches stops there and leaves the scan.
bool matchesBroadly(Vel::SqlConnection &connection, const QString &table, const QString &index,
                    const QString &column, const QString &value)
{
    Vel::SqlQuery q(&connection);
    q.setSql(QStringLiteral("select max(rowid) from %1").arg(connection.checkedTable(table)));
    q.open();
    const auto bound = static_cast<qint64>(std::sqrt(double(Vel::PagedListModel::PageRows) * double(q.field(0).asInteger())));
    q.setSql(QStringLiteral("select count(*) from (select rowid from %1 where %2 like :p limit %3)")
                 .arg(connection.checkedTable(index), column)
                 .arg(bound));
    q.paramByName(QStringLiteral("p")).setString(value);
    q.open();
    return q.field(0).asInteger() >= bound;
}

} // namespace

QString like(const QString &operand, const QString &parameter)
{
    return QStringLiteral("%1 like :%2 escape '%3'").arg(operand, parameter, escape);
}

QString likeIgnoringCase(const QString &operand, const QString &parameter)
{
    return QStringLiteral("LOWER(%1) like LOWER(:%2) escape '%3'").arg(operand, parameter, escape);
}

QString literal(const QString &text)
{
    return escaped(text, u"!%_");
}

QString pattern(const QString &text)
{
    return escaped(text, u"!");
}

QString likeOperand(Vel::SqlConnection &connection, const QString &table, const QString &column)
{
    const QString checked = connection.checkedColumn(table, column);
    const QList<Vel::ColumnInfo> columns = connection.tableColumns(table);
    for (const Vel::ColumnInfo &info : columns) {
        if (info.name.compare(column.trimmed(), Qt::CaseInsensitive) == 0 && info.type != Vel::FieldType::String)
            return QStringLiteral("CAST(%1 AS text)").arg(checked);
    }
    return checked;
}

QString containingValue(const QString &text)
{
    return u'%' + pattern(text) + u'%';
}

QString searchTable(const QString &table)
{
    return table.trimmed().toLower() + QStringLiteral("_search");
}

QString containing(Vel::SqlConnection &connection, const QString &table, const QString &column,
                   const QString &parameter, const QString &text)
{
    const QString operand = likeOperand(connection, table, column);
    const QString checked = connection.checkedColumn(table, column);
    if (operand != checked)
        return like(operand, parameter); // not a text column: no index of this kind
    if (connection.dialect() == Vel::SqlDialect::PostgreSQL) {
        // A trigram index serves text's own operators; ILIKE matches as a
        // case-blind column's LIKE does.
        return QStringLiteral("CAST(%1 AS text) ilike :%2 escape '%3'").arg(checked, parameter, escape);
    }
    const QString index = searchTable(table);
    const QList<Vel::ColumnInfo> indexed = connection.tableColumns(index);
    const bool served = std::any_of(indexed.cbegin(), indexed.cend(), [&](const Vel::ColumnInfo &info) {
        return info.name.compare(column.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (!served || text.contains(escape) || !hasTrigramRun(text)
        || matchesBroadly(connection, table, index, checked, containingValue(text)))
        return like(operand, parameter);
    // The index finds the candidates; LIKE keeps SQLite's own matching.
    return QStringLiteral("rowid in (select rowid from %1 where %2 like :%3) and %4")
        .arg(connection.checkedTable(index), checked, parameter, like(operand, parameter));
}

} // namespace TextMatch
