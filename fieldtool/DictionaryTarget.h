#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Vel {
class SqlConnection;
class SqlQuery;
} // namespace Vel

// The table Dictseed keeps (s_columnlib by default) and its two key columns:
// the one holding the table name and the one holding the field name. Names
// typed by the user are checked against the catalogue and quoted; values are
// always bound.
class DictionaryTarget
{
public:
    using Values = QList<QPair<QString, QVariant>>; // target field, value

    // Throws Vel::DatabaseError when the table does not exist.
    DictionaryTarget(Vel::SqlConnection *connection, const QString &table, const QString &nameField,
                     const QString &keyField);

    QString table() const { return m_table; }
    QString nameField() const { return m_nameField; }
    QString keyField() const { return m_keyField; }
    Vel::SqlConnection *connection() const { return m_connection; }

    // The rows of the given source tables (every row when none is given).
    void selectRows(Vel::SqlQuery &query, const QStringList &tables) const;
    bool hasRow(const QString &table, const QString &field) const;
    // The field names that have a row for the table.
    QStringList fieldsWithRows(const QString &table) const;
    int removeRow(const QString &table, const QString &field) const;
    void insertRow(const Values &values) const;
    // Sets one target field of the row of (table, field); rows touched.
    int setValue(const QString &targetField, const QVariant &value, const QString &table,
                 const QString &field) const;

private:
    QString column(const QString &name) const;
    QString keyCondition() const;
    // After a write: the process forgets what it keeps of the dictionary.
    int written(int rows) const;
    void bind(Vel::SqlQuery &query, const QString &param, const QString &field, const QVariant &value) const;

    Vel::SqlConnection *m_connection;
    QString m_table;
    QString m_nameField;
    QString m_keyField;
    QString m_quotedTable;
};
