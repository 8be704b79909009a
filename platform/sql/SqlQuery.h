// platform/sql: statements on a connection: queries, fields, parameters, the SQL lexer, stored SELECTs and their limits.
#pragma once

#include "SqlField.h"
#include "SqlParam.h"
#include <platform/connection/SqlDialect.h>
#include <platform/core/PlatformExport.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <vector>

namespace Vel {

class SqlConnection;

// A statement with named parameters on a connection (the stand-in for an ADO
// query). Parameter names (":name") match without regard to case; a name
// used twice is one parameter. open() reads the whole result, so no cursor
// stays active on the connection while the rows are walked. A statement
// with parameters is prepared once and kept, along with the query's last
// few other texts: a data module's shared queries go back and forth
// between a handful of statements, and running one again only binds the
// new values.
class VELMORA_PLATFORM_EXPORT SqlQuery : public QObject
{
    Q_OBJECT

public:
    explicit SqlQuery(SqlConnection *connection, QObject *parent = nullptr);
    ~SqlQuery() override;

    SqlConnection *connection() const;
    void setConnection(SqlConnection *connection);

    // Replaces the statement; parameters are parsed anew and start as NULL
    // with an unknown type. A text run lately keeps its prepared statement.
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }

    int paramCount() const { return int(m_params.size()); }
    SqlParam &param(int index);
    const SqlParam &param(int index) const;
    // Throws DatabaseError when the statement has no such parameter.
    SqlParam &paramByName(const QString &name);
    SqlParam *findParam(const QString &name);
    QList<SqlParam> params() const { return m_params; }
    // Every parameter takes its value from values (by its name, without
    // regard to case), NULL when values has none; a value that names no
    // parameter is left out.
    void bindValues(const QVariantMap &values);
    // A value that is not NULL as a parameter without a declared type takes
    // it: yes or no as -1 or 0, text without NUL, and on SQLite a date as
    // its text. Every statement's values go through this.
    static QVariant untypedValue(const QVariant &value, SqlDialect dialect);
    // Each parameter's value as the statement would be given it, by name.
    // Throws DatabaseError for a value its declared type cannot take.
    QVariantMap boundValues() const;

    // Takes over other's statement and parameters (names, types, values),
    // not its rows or its connection: how a window that was handed another
    // module's query keeps its own copy. This query is left closed.
    void assignStatement(const SqlQuery &other);
    // How long StoredSelect may let this statement run (zero: its default).
    // A window that allows a statement longer than the default sets it, so
    // whoever takes the statement over runs it under the same limit.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    // Runs a statement that returns rows and reads them; throws DatabaseError.
    void open();
    // The same, but stops reading once the rows would hold more than
    // maxBytes in memory: then false, and the query is left closed.
    bool openWithin(qint64 maxBytes);
    // The same with sql run in place of this query's statement: a text
    // with the same parameters in the same order (the statement inside a
    // check of the caller's own), bound from this query. sql() stays.
    bool openAs(const QString &sql, qint64 maxBytes);
    // Runs any other statement; returns the number of rows it touched.
    int execSql();
    void close();

    bool isActive() const { return m_active; }
    bool eof() const { return !m_active || m_row >= m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void first() { m_row = 0; }
    void next() { ++m_row; }
    int recordCount() const { return int(m_rows.size()); }
    int currentRow() const { return int(m_row); }

    int fieldCount() const { return int(m_fieldNames.size()); }
    QString fieldName(int index) const { return m_fieldNames.at(index); }
    QStringList fieldNames() const { return m_fieldNames; }
    FieldType fieldType(int index) const { return m_fieldTypes.at(index); }
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // The field of the current row; with no current row the value is NULL.
    SqlField field(int index) const;
    // Throws DatabaseError when the result has no such field.
    SqlField fieldByName(const QString &name) const;
    QVariant value(int row, int column) const { return m_rows.at(row).at(column); }

private:
    enum class Retry { No, Reading };

    struct KeptStatement
    {
        QString source; // as set, with named parameters
        QString sql;    // as prepared, with positional placeholders
        QList<SqlParam> params; // as parsed: names only
        QList<int> occurrences;
        QSqlQuery statement;
        quint64 lastRun = 0;
    };

    void parseParams();
    // Reconnects a lost connection first; a reading statement that meets a
    // connection going away runs once more on the new one.
    QSqlQuery &execute(Retry retry);
    QSqlQuery &run();
    // The kept statement of the current text, prepared now if needed.
    QSqlQuery &prepared();
    std::vector<KeptStatement>::iterator keptStatement();
    void dropStatement();
    // Hands a statement to the connection to be freed (see SqlConnection::release).
    void letGo(QSqlQuery &statement);
    QVariant boundValue(const SqlParam &param) const;

    QPointer<SqlConnection> m_connection;
    QString m_sql;
    QString m_preparedSql;
    QList<SqlParam> m_params;
    QList<int> m_occurrences; // parameter index of each placeholder, in order
    std::chrono::milliseconds m_timeLimit{0};
    // The statements of the last few texts; the one run longest ago makes
    // way for a new text.
    static constexpr std::size_t MaxKept = 8;
    std::vector<KeptStatement> m_kept;
    quint64 m_runs = 0;
    QSqlQuery m_plain; // the last statement without parameters

    bool m_active = false;
    qsizetype m_row = 0;
    QStringList m_fieldNames;
    QList<FieldType> m_fieldTypes;
    QList<QList<QVariant>> m_rows;
};

} // namespace Vel
