#include "TextMatch.h"

#include <platform/SqlConnection.h>

namespace TextMatch {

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
