/*
 * Builds LIKE conditions around a named parameter and prepares the text bound to it. Both halves
 * rely on the same escape character, so text for like or likeIgnoringCase has to pass through
 * literal or pattern first.
 */
#include "TextMatch.h"

#include <platform/SqlConnection.h>

namespace TextMatch {

namespace {

constexpr QChar escape = u'!';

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
    // Wildcards lose their meaning: "50%_a!" becomes "50!%!_a!!" and matches just those
    // characters.
    return escaped(text, u"!%_");
}

QString pattern(const QString &text)
{
    // Here % and _ keep working as wildcards and only the escape character is doubled: "A%!"
    // becomes "A%!!".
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

} // namespace TextMatch
