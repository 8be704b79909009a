#pragma once

#include <QList>
#include <QString>

namespace Vel {
class SqlConnection;
}

// The column dictionary's rules for the fields of one table, as a save
// checks them: caption, required and unique. Read once per database and
// table for the process; forgetting the catalogue (the database tool, the
// dictionary tools) forgets them too, so the next save reads them afresh.
class ColumnRules
{
public:
    struct Rule
    {
        QString field;
        QString caption;
        bool allowNull = true;
        bool allowRepeat = true;
    };

    static QList<Rule> of(Vel::SqlConnection &connection, const QString &table);
};
