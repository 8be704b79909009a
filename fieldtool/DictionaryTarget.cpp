/*
 * Reads and writes the rows of one dictionary table, in which a row is identified by a source
 * table name and a field name. The names of the dictionary table and its two identifying columns
 * are set at construction; the SQL is built from names checked by the connection, while values
 * travel as parameters. Writes pass their row count through written(), which drops the
 * connection's cached catalogue. Transactions are left to the caller.
 */
#include "DictionaryTarget.h"

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

// m_quotedTable is built from the trimmed m_table, and members are initialised in the order of
// their declaration, so m_table must be declared before it.
DictionaryTarget::DictionaryTarget(Vel::SqlConnection *connection, const QString &table, const QString &nameField,
                                   const QString &keyField)
    : m_connection(connection)
    , m_table(table.trimmed())
    , m_nameField(nameField.trimmed())
    , m_keyField(keyField.trimmed())
    , m_quotedTable(connection->checkedTable(m_table))
{
}

// Column names cannot be bound as parameters, so names placed in the SQL text by this class go
// through this check.
QString DictionaryTarget::column(const QString &name) const
{
    return m_connection->checkedColumn(m_table, name);
}

// Leaves two parameters open: a statement that uses this condition has to bind dict_table and
// dict_field before it runs.
QString DictionaryTarget::keyCondition() const
{
    return QStringLiteral("%1=:dict_table and %2=:dict_field").arg(column(m_nameField), column(m_keyField));
}

void DictionaryTarget::bind(Vel::SqlQuery &query, const QString &param, const QString &field,
                            const QVariant &value) const
{
    Vel::SqlParam &p = query.paramByName(param);
    // The type is set before the value because the test below depends on it, and a cleared
    // parameter then still carries the column's type.
    for (const Vel::ColumnInfo &info : m_connection->tableColumns(m_table)) {
        if (info.name.compare(field, Qt::CaseInsensitive) == 0)
            p.setDataType(info.type);
    }
    // An empty text in a column that is not text means "no value".
    if (value.isNull() || (value.toString().isEmpty() && p.dataType() != Vel::FieldType::String))
        p.clear();
    else
        p.setValue(value);
}

// Two tables give a condition on :t0 or :t1; an empty list gives no condition and so selects the
// whole dictionary. The query is left open for the caller to read.
void DictionaryTarget::selectRows(Vel::SqlQuery &query, const QStringList &tables) const
{
    QStringList conditions;
    for (int i = 0; i < tables.size(); ++i)
        conditions << QStringLiteral("%1=:t%2").arg(column(m_nameField)).arg(i);
    QString sql = QStringLiteral("select * from %1").arg(m_quotedTable);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" or "));
    query.setSql(sql);
    for (int i = 0; i < tables.size(); ++i)
        query.paramByName(QStringLiteral("t%1").arg(i)).setString(tables.at(i));
    query.open();
}

bool DictionaryTarget::hasRow(const QString &table, const QString &field) const
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select count(*) from %1 where %2").arg(m_quotedTable, keyCondition()));
    q.paramByName(QStringLiteral("dict_table")).setString(table);
    q.paramByName(QStringLiteral("dict_field")).setString(field);
    q.open();
    return q.field(0).asInteger() > 0;
}

QStringList DictionaryTarget::fieldsWithRows(const QString &table) const
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select %1 from %2 where %3=:dict_table")
                 .arg(column(m_keyField), m_quotedTable, column(m_nameField)));
    q.paramByName(QStringLiteral("dict_table")).setString(table);
    q.open();
    QStringList fields;
    for (q.first(); !q.eof(); q.next())
        fields << q.field(0).asString();
    return fields;
}

// Returns the number of rows deleted: 0 when there was none, and more than 1 if the dictionary
// held duplicates.
int DictionaryTarget::removeRow(const QString &table, const QString &field) const
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("delete from %1 where %2").arg(m_quotedTable, keyCondition()));
    q.paramByName(QStringLiteral("dict_table")).setString(table);
    q.paramByName(QStringLiteral("dict_field")).setString(field);
    return written(q.execSql());
}

void DictionaryTarget::insertRow(const Values &values) const
{
    Vel::SqlQuery q(m_connection);
    // An insert with an empty column list is not valid in SQLite or PostgreSQL, so this case needs
    // its own form.
    if (values.isEmpty()) {
        q.setSql(QStringLiteral("insert into %1 default values").arg(m_quotedTable));
        written(q.execSql());
        return;
    }
    QStringList columns;
    QStringList params;
    // Parameters are numbered v0, v1 and so on instead of being named after columns, whose names
    // may not be usable there. The binding loop below must use the same index to pair each value
    // with its column.
    for (int i = 0; i < values.size(); ++i) {
        columns << column(values.at(i).first);
        params << QStringLiteral(":v%1").arg(i);
    }
    q.setSql(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(m_quotedTable, columns.join(u','), params.join(u',')));
    for (int i = 0; i < values.size(); ++i)
        bind(q, QStringLiteral("v%1").arg(i), values.at(i).first, values.at(i).second);
    written(q.execSql());
}

// Changes rows that exist and adds none, so 0 means the field has no row. The value is bound by
// the target column's type, which turns an empty text into null for a column that is not text.
int DictionaryTarget::setValue(const QString &targetField, const QVariant &value, const QString &table,
                               const QString &field) const
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("update %1 set %2=:dict_value where %3")
                 .arg(m_quotedTable, column(targetField), keyCondition()));
    bind(q, QStringLiteral("dict_value"), targetField, value);
    q.paramByName(QStringLiteral("dict_table")).setString(table);
    q.paramByName(QStringLiteral("dict_field")).setString(field);
    return written(q.execSql());
}

int DictionaryTarget::written(int rows) const
{
    // What saves check was read from the dictionary and is kept: it goes.
    m_connection->forgetCatalogue();
    return rows;
}
