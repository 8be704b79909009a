/*
 * Builds a complete database from a SchemaSource, by connection string or on a connection that is
 * already open. The first form looks after the SQLite file and closes the connection on failure;
 * the second does the building. After the dialect's prelude it works in one transaction: drops if
 * asked, DDL, system rows, search indexes, demo rows, administrator. Later steps read what earlier
 * ones wrote, so the order matters. An exception rolls the transaction back and goes on to the
 * caller.
 */
#include "DatabaseBuilder.h"

#include "DialectWriter.h"
#include "RowFile.h"
#include "SearchIndexes.h"

#include <platform/connection/ConnectionSettings.h>
#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

#include <QFile>
#include <QFileInfo>

DatabaseBuilder::DatabaseBuilder(SchemaSource source)
    : m_source(std::move(source))
{
}

void DatabaseBuilder::create(const QString &connectionString, const Options &options)
{
    const Vel::ConnectionSettings settings = Vel::ConnectionSettings::parse(connectionString);
    bool createdFile = false;
    if (settings.dialect() == Vel::SqlDialect::SQLite) {
        const QString file = settings.sqliteFile();
        if (options.replace) {
            // The -wal and -shm files belong to the old database and must not lie beside a new one
            // of the same name.
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(file + suffix);
        }
        // Looked up after the removal, so a file that was just replaced counts as created and is
        // deleted again on failure. A file that was there and stayed is kept.
        createdFile = !QFileInfo::exists(file);
    }

    Vel::SqlConnection connection;
    connection.setConnectionString(connectionString);
    connection.open(Vel::SqlConnection::OpenMode::CreateIfMissing);
    try {
        create(connection, options);
    } catch (...) {
        // Closed first, since Windows does not delete a file that is still open.
        connection.close();
        if (createdFile)
            QFile::remove(settings.sqliteFile());
        throw;
    }
}

void DatabaseBuilder::create(Vel::SqlConnection &connection, const Options &options)
{
    const DialectWriter writer(connection.dialect());
    Vel::SqlQuery q(&connection);
    const auto run = [&q](const QString &sql) {
        q.setSql(sql);
        q.execSql();
    };

    if (!options.replace && !connection.tableNames().isEmpty()) {
        throw Vel::VelmoraError(QStringLiteral("数据库中已经有表，没有覆盖它。要重建请加 --replace（原有数据会丢失）。"));
    }

    // citext must exist before the transaction's tables use it.
    for (const QString &sql : writer.prelude())
        run(sql);

    connection.beginTransaction();
    try {
        const QList<SchemaSource::Statement> statements = m_source.statements();
        if (options.replace) {
            // Backwards, so that what was defined later goes first: a view that follows its table
            // in the source is dropped before the table.
            for (auto it = statements.crbegin(); it != statements.crend(); ++it) {
                const QString drop = writer.dropStatement(*it);
                if (!drop.isEmpty())
                    run(drop);
            }
        }
        for (const SchemaSource::Statement &st : statements)
            run(writer.statement(st));
        connection.forgetCatalogue();

        for (const SchemaSource::RowFile &file : m_source.systemRows())
            loadRows(connection, file);
        // Needs the system rows, because the columns to index are read from s_columnlib. Demo rows
        // come afterwards and reach the SQLite search tables through their triggers.
        SearchIndexes::create(connection);
        if (options.demo) {
            for (const SchemaSource::RowFile &file : m_source.demoRows())
                loadRows(connection, file);
        }
        createAdministrator(connection);
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

void DatabaseBuilder::loadRows(Vel::SqlConnection &connection, const SchemaSource::RowFile &file)
{
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly))
        throw Vel::VelmoraError(QStringLiteral("无法读取 %1").arg(file.path));
    const RowFile rows = RowFile::parse(QString::fromUtf8(f.readAll()), file.path);
    if (rows.columns.isEmpty())
        return;

    const QList<Vel::ColumnInfo> columns = connection.tableColumns(file.table);
    if (columns.isEmpty())
        throw Vel::VelmoraError(QStringLiteral("%1：数据库中没有表 %2").arg(file.path, file.table));

    QStringList placeholders;
    for (const QString &c : rows.columns) {
        connection.checkedColumn(file.table, c); // every header names a real column
        placeholders << u':' + c;
    }
    Vel::SqlQuery q(&connection);
    // For table b_user and the header b_id, b_name this gives "insert into b_user (b_id,b_name)
    // values (:b_id,:b_name)".
    q.setSql(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(file.table, rows.columns.join(u','), placeholders.join(u',')));
    // Cells arrive as text, bytes or null, so each parameter takes its type from the catalogue
    // column of the same name.
    for (int i = 0; i < q.paramCount(); ++i) {
        for (const Vel::ColumnInfo &c : columns) {
            if (c.name.compare(q.param(i).name(), Qt::CaseInsensitive) == 0)
                q.param(i).setDataType(c.type);
        }
    }
    for (const QList<QVariant> &row : rows.rows) {
        for (int i = 0; i < row.size(); ++i)
            q.paramByName(rows.columns.at(i)).setValue(row.at(i));
        try {
            // Rethrown with the path in front, so that the message tells which row file failed;
            // create then rolls back.
            q.execSql();
        } catch (const Vel::DatabaseError &e) {
            throw Vel::VelmoraError(QStringLiteral("%1：%2").arg(file.path, e.message()));
        }
    }
}

void DatabaseBuilder::createAdministrator(Vel::SqlConnection &connection)
{
    Vel::SqlQuery q(&connection);
    q.setSql(QStringLiteral("select b_id from b_user where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("admin"));
    q.open();
    // The rows loaded before may already hold "admin"; that record is left as it is.
    if (!q.isEmpty())
        return;
    // In the delivered category "管理员", so that the user list shows it.
    q.setSql(QStringLiteral("insert into b_user (b_id, b_name, b_cateid) values (:b_id, :b_name, :b_cateid)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("admin"));
    q.paramByName(QStringLiteral("b_name")).setString(QStringLiteral("系统管理员"));
    q.paramByName(QStringLiteral("b_cateid")).setString(QStringLiteral("01"));
    q.execSql();
}
