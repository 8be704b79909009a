#include "SqlConnection.h"

#include "CatalogueGeneration.h"
#include "ConnectionPool.h"
#include "PgClient.h"
#include <platform/core/DatabaseError.h>

#include <QAtomicInteger>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

#include <sqlite3.h>

namespace Vel {

namespace {

// How long a statement waits for a lock another session holds (SQLite's
// busy timeout, PostgreSQL's lock_timeout): then it is refused as busy.
constexpr int LockWaitSeconds = 10;
// How long the server keeps a session that sits in a transaction without
// sending anything (its PC left the network mid-save): then it ends the
// session, and the locks it held go. No transaction of the program waits
// on a person, so its own ones never come near it.
constexpr int AbandonedTransactionSeconds = 60;
// How long opening a session waits for the server to answer.
constexpr int ConnectSeconds = 10;

QString nextConnectionName(bool worker)
{
    static QAtomicInteger<quint64> counter;
    static QAtomicInteger<quint64> workerCounter;
    return worker ? QStringLiteral("velmora-worker-%1").arg(++workerCounter)
                  : QStringLiteral("velmora-%1").arg(++counter);
}

// Why a session could not be opened, in words a user can act on; the
// driver's own text is in the log for the administrator.
QString whyNotConnected(const ConnectionSettings &settings, const DatabaseError &failed)
{
    if (settings.dialect() != SqlDialect::PostgreSQL)
        return failed.message();
    QStringList keywords;
    QStringList values;
    const auto add = [&](const QString &keyword, const QString &value) {
        if (!value.isEmpty()) {
            keywords << keyword;
            values << value;
        }
    };
    add(QStringLiteral("host"), settings.host());
    add(QStringLiteral("port"), settings.port() > 0 ? QString::number(settings.port()) : QString());
    add(QStringLiteral("dbname"), settings.database());
    add(QStringLiteral("user"), settings.user());
    add(QStringLiteral("service"), settings.service());
    add(QStringLiteral("connect_timeout"), QString::number(ConnectSeconds));
    switch (PgClient::ping(keywords, values)) {
    case PgClient::Ping::Rejecting:
        return DatabaseError::ServerNotReadyMessage;
    case PgClient::Ping::NoAnswer:
        return QStringLiteral("数据库服务器没有应答。请检查网络，或请管理员确认数据库服务器已启动。");
    case PgClient::Ping::Accepting:
        return QStringLiteral("数据库服务器拒绝了连接。请联系管理员检查帐号、数据库和服务器的设置。");
    case PgClient::Ping::Unknown:
        break;
    }
    return QStringLiteral("未能连接数据库服务器。请检查网络，或联系管理员。");
}

} // namespace

SqlConnection::SqlConnection(QObject *parent)
    : QObject(parent)
{
}

SqlConnection::~SqlConnection()
{
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void SqlConnection::setConnectionString(const QString &connectionString)
{
    m_connectionString = connectionString;
}

void SqlConnection::setConnectionSource(std::function<QString()> source)
{
    m_source = std::move(source);
}

void SqlConnection::open(OpenMode mode)
{
    close();
    const ConnectionSettings settings = ConnectionSettings::parse(m_connectionString);
    m_dialect = settings.dialect();
    if (!m_worker && takeIdleSession())
        return;

    if (m_connectionName.isEmpty())
        m_connectionName = nextConnectionName(m_worker);
    else if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);

    QSqlDatabase db;
    if (m_dialect == SqlDialect::SQLite) {
        const QString file = settings.sqliteFile();
        if (mode == OpenMode::ExistingOnly && !QFileInfo(file).isFile())
            throw DatabaseError(QStringLiteral("数据库文件不存在：%1").arg(file));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockWaitSeconds * 1000));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(settings.host());
        if (settings.port() > 0)
            db.setPort(settings.port());
        db.setDatabaseName(settings.database());
        db.setUserName(settings.user());
        QStringList options{QStringLiteral("connect_timeout=%1").arg(ConnectSeconds)};
        if (!settings.service().isEmpty())
            options << QStringLiteral("service=%1").arg(settings.service());
        db.setConnectOptions(options.join(u';'));
    }

    if (!db.open()) {
        const DatabaseError failed(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QStringLiteral("无法连接数据库（%1）：%2").arg(settings.describe(), whyNotConnected(settings, failed)));
    }

    QSqlQuery setup(db);
    if (m_dialect == SqlDialect::SQLite) {
        // SQLite reads the file at the first statement; a file that is no
        // database at all fails here rather than somewhere later. The
        // header alone tells it: the schema is read when first needed.
        if (!setup.exec(QStringLiteral("PRAGMA schema_version"))) {
            const QSqlError error = setup.lastError();
            setup = QSqlQuery();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            if (error.nativeErrorCode() == u"26" || error.nativeErrorCode() == u"11")
                throw DatabaseError(QStringLiteral("文件 %1 不是 Velmora 数据库（不是 SQLite 数据库文件，或文件已损坏）").arg(settings.sqliteFile()));
            throw DatabaseError(QStringLiteral("无法连接数据库（%1）：%2").arg(settings.describe(), DatabaseError(error).message()));
        }
        setup.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        setup.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    } else {
        setup.exec(QStringLiteral("SET client_min_messages TO warning"));
        setup.exec(QStringLiteral("SET lock_timeout = '%1s'").arg(LockWaitSeconds));
        setup.exec(QStringLiteral("SET idle_in_transaction_session_timeout = '%1s'").arg(AbandonedTransactionSeconds));
        // Qt's driver writes a date-time as a moment and reads one back as
        // the wall-clock time stored: only in the client's own time zone do
        // the two agree. A zone the server does not know leaves its own.
        static const QRegularExpression zoneName(QStringLiteral("^[A-Za-z0-9_+:./-]+$"));
        const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (zoneName.match(zone).hasMatch())
            setup.exec(QStringLiteral("SET TIME ZONE '%1'").arg(zone));
    }
    m_wanted = true;
}

void SqlConnection::close()
{
    stopHeldRead();
    emit closing();
    const bool inTransaction = m_inTransaction;
    if (inTransaction)
        rollback();
    m_wanted = false;
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // The session goes to the pool for the next owner; one that ran a
    // transaction ends, so the database rolls it back.
    ConnectionPool *pool = ConnectionPool::instance();
    if (!inTransaction && !m_worker && pool && isOpen()
        && pool->park(m_connectionName, m_connectionString)) {
        // The name goes with the session; the next open names a new one.
        m_connectionName.clear();
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    db.close();
}

bool SqlConnection::takeIdleSession()
{
    ConnectionPool *pool = ConnectionPool::instance();
    const QString idle = pool ? pool->take(m_connectionString) : QString();
    if (idle.isEmpty())
        return false;
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName = idle;
    m_wanted = true;
    return true;
}

// Held here, so the connection knows nothing of who keeps sessions above it.
static QList<void (*)()> &idleSessionClosers()
{
    static QList<void (*)()> closers;
    return closers;
}

void SqlConnection::addIdleSessionCloser(void (*closer)())
{
    if (!idleSessionClosers().contains(closer))
        idleSessionClosers().append(closer);
}

void SqlConnection::closeIdleSessions()
{
    if (ConnectionPool *pool = ConnectionPool::instance())
        pool->closeAll();
    for (void (*closer)() : std::as_const(idleSessionClosers()))
        closer();
}

bool SqlConnection::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName)
        && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase SqlConnection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool SqlConnection::fileMoved(const QSqlDatabase &db)
{
    sqlite3 *sqlite = sqliteHandle(db);
    int moved = 0;
    return sqlite && (sqlite3_file_control(sqlite, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved);
}

sqlite3 *SqlConnection::sqliteHandle(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool SqlConnection::isLost() const
{
    return m_wanted && (!isOpen() || (m_dialect == SqlDialect::PostgreSQL && PgClient::serverHungUp(database())));
}

void SqlConnection::readyForStatement()
{
    stopHeldRead();
    reconnectIfLost();
}

void SqlConnection::holdRead(HeldRead *read)
{
    if (m_heldRead != read)
        stopHeldRead();
    m_heldRead = read;
}

void SqlConnection::letGo(HeldRead *read)
{
    if (m_heldRead == read)
        m_heldRead = nullptr;
}

void SqlConnection::stopHeldRead()
{
    if (HeldRead *read = std::exchange(m_heldRead, nullptr))
        read->stopRead();
}

void SqlConnection::reconnectIfLost()
{
    if (m_inTransaction || !isLost())
        return;
    try {
        if (m_source)
            m_connectionString = m_source();
        open();
    } catch (const DatabaseError &e) {
        // Still wanted: the next statement tries again, the server may be
        // back by then.
        m_wanted = true;
        throw DatabaseError(QStringLiteral("与数据库服务器的连接中断，重新连接失败：%1").arg(e.message()));
    }
}

bool SqlConnection::reconnectAfterFailure()
{
    if (m_inTransaction || !isLost())
        return false;
    reconnectIfLost();
    return true;
}

void SqlConnection::ensureOpen()
{
    readyForStatement();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
}

void SqlConnection::beginTransaction(TransactionLock lock)
{
    ensureOpen();
    // SQLite's plain BEGIN takes the write lock at the first write, and a
    // writer whose snapshot is stale by then fails at once instead of
    // waiting; IMMEDIATE waits for the lock before anything is read.
    const bool immediate = lock == TransactionLock::Write && m_dialect == SqlDialect::SQLite;
    QSqlError error;
    const auto begin = [&] {
        QSqlDatabase db = database();
        if (!immediate) {
            const bool begun = db.transaction();
            error = db.lastError();
            return begun;
        }
        QSqlQuery q(db);
        const bool begun = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        error = q.lastError();
        return begun;
    };
    if (!begin()) {
        // A link that went away is found out by BEGIN, before anything ran.
        if (!reconnectAfterFailure())
            throw failure(error);
        if (!begin())
            throw failure(error);
    }
    m_inTransaction = true;
}

void SqlConnection::commit()
{
    stopHeldRead();
    QSqlDatabase db = database();
    QSqlError error;
    if (m_dialect == SqlDialect::SQLite) {
        // The driver's own commit drops SQLite's result code, so a full
        // disk, a busy or a failing file would all read alike; the
        // statement keeps it.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("COMMIT")))
            error = q.lastError();
    } else if (!db.commit()) {
        error = db.lastError();
    }
    if (!error.isValid()) {
        m_inTransaction = false;
        m_released.clear();
        return;
    }
    const DatabaseError failed = failure(error);
    rollback();
    throw failed;
}

void SqlConnection::rollback()
{
    stopHeldRead();
    m_inTransaction = false;
    if (isOpen())
        database().rollback();
    m_released.clear();
}

void SqlConnection::release(QSqlQuery &&statement)
{
    QSqlQuery released(std::move(statement));
    if (m_inTransaction)
        m_released.push_back(std::move(released));
}

DatabaseError SqlConnection::failure(const QSqlError &error) const
{
    const DatabaseError failed(error);
    return isLost() ? DatabaseError::sessionLost(failed) : failed;
}

// The catalogue of every database this process uses, by connection string
// and table: column lists do not change while the program runs, except
// through the database tool and the dictionary tools, which forget them.
QHash<QString, QList<ColumnInfo>> &SqlConnection::catalogue()
{
    static QHash<QString, QList<ColumnInfo>> columns;
    return columns;
}

QList<ColumnInfo> SqlConnection::tableColumns(const QString &table)
{
    const QString key = table.trimmed().toLower();
    const QString cacheKey = m_connectionString + u'\n' + key;
    const auto cached = catalogue().constFind(cacheKey);
    if (cached != catalogue().cend())
        return *cached;

    const QString sql = m_dialect == SqlDialect::SQLite
        ? QStringLiteral("select name, type from pragma_table_info(?)")
        : QStringLiteral("select column_name, case when data_type = 'USER-DEFINED' then udt_name else data_type end "
                         "from information_schema.columns where table_schema = current_schema() "
                         "and table_name = ? order by ordinal_position");
    QList<ColumnInfo> columns;
    for (const QVariantList &row : catalogueRows(sql, {key}))
        columns.append({row.at(0).toString(), fieldTypeFromDeclaration(row.at(1).toString())});
    if (!columns.isEmpty())
        catalogue().insert(cacheKey, columns);
    return columns;
}

bool SqlConnection::hasTable(const QString &table)
{
    return !tableColumns(table).isEmpty();
}

QStringList SqlConnection::tableNames()
{
    // Full-text tables and the tables they keep their index in are no
    // tables of the system's own.
    const QString sql = m_dialect == SqlDialect::SQLite
        ? QStringLiteral("select lower(name) from pragma_table_list where schema = 'main' "
                         "and type in ('table','view') and name not like 'sqlite%' order by 1")
        : QStringLiteral("select lower(table_name) from information_schema.tables "
                         "where table_schema = current_schema() order by 1");
    QStringList names;
    for (const QVariantList &row : catalogueRows(sql, {}))
        names << row.at(0).toString();
    return names;
}

QList<QVariantList> SqlConnection::catalogueRows(const QString &sql, const QVariantList &params)
{
    const auto read = [&] {
        ensureOpen();
        QSqlQuery q(database());
        q.setForwardOnly(true);
        const bool prepared = q.prepare(sql);
        for (const QVariant &param : params)
            q.addBindValue(param);
        if (!prepared || !q.exec()) {
            const DatabaseError failed = failure(q.lastError());
            release(std::move(q));
            throw failed;
        }
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c);
            rows << row;
        }
        release(std::move(q));
        return rows;
    };
    try {
        return read();
    } catch (const DatabaseError &) {
        // A read that met its session going away runs once more on a new one.
        if (!reconnectAfterFailure())
            throw;
        return read();
    }
}

QString SqlConnection::checkedTable(const QString &table)
{
    const QString name = table.trimmed();
    if (name.isEmpty() || !hasTable(name))
        throw DatabaseError(QStringLiteral("数据库中没有表或视图：%1").arg(name));
    // PostgreSQL folds unquoted names to lower case; quoting must follow suit.
    const QString stored = m_dialect == SqlDialect::PostgreSQL ? name.toLower() : name;
    return database().driver()->escapeIdentifier(stored, QSqlDriver::TableName);
}

QString SqlConnection::checkedColumn(const QString &table, const QString &column)
{
    const QList<ColumnInfo> columns = tableColumns(table);
    for (const ColumnInfo &info : columns) {
        if (info.name.compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return database().driver()->escapeIdentifier(info.name, QSqlDriver::FieldName);
    }
    throw DatabaseError(QStringLiteral("表 %1 中没有字段：%2").arg(table, column));
}

void SqlConnection::forgetCatalogue()
{
    catalogue().clear();
    CatalogueGeneration::raise();
}

} // namespace Vel
