/*
 * Runs a statement with named parameters through Qt and reads its result wholly into memory.
 * Setting the text yields the parameters; opening or executing then goes through execute(), which
 * checks the connection and may try again, and run(), which binds and executes. Prepared
 * statements are kept in a small store keyed by the text as given, so switching between a few
 * texts does not prepare each anew. The store is emptied when the connection closes or changes and
 * when one of its statements fails. Each run first clears the previous result.
 */
#include "SqlQuery.h"

#include "NamedParameters.h"
#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/values/DateText.h>

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QSqlRecord>

#include <algorithm>
#include <limits>
#include <utility>

namespace Vel {

namespace {

// PostgreSQL text cannot hold NUL and SQLite cuts text at it: both backends
// store typed text without it alike.
QString withoutNul(QString text)
{
    text.remove(QChar(u'\0'));
    return text;
}

// What a value read costs in memory: the variant and its text or bytes.
qint64 bytesHeld(const QVariant &value)
{
    // Text costs two bytes a character: ten characters count as the variant's size plus 20.
    constexpr qint64 variant = sizeof(QVariant);
    switch (value.typeId()) {
    case QMetaType::QString:
        return variant + qint64(sizeof(char16_t)) * value.toString().size();
    case QMetaType::QByteArray:
        return variant + value.toByteArray().size();
    default:
        return variant;
    }
}

} // namespace

SqlQuery::SqlQuery(SqlConnection *connection, QObject *parent)
    : QObject(parent)
{
    setConnection(connection);
}

SqlQuery::~SqlQuery()
{
    dropStatement();
}

SqlConnection *SqlQuery::connection() const
{
    return m_connection;
}

void SqlQuery::setConnection(SqlConnection *connection)
{
    close();
    // Must come before m_connection changes, because the statements are handed back to the
    // connection they were prepared on.
    dropStatement();
    if (m_connection)
        disconnect(m_connection, nullptr, this, nullptr);
    m_connection = connection;
    // A prepared statement belongs to the link it was prepared on.
    if (connection)
        connect(connection, &SqlConnection::closing, this, &SqlQuery::dropStatement);
}

void SqlQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    // A kept text was parsed before: its parameters start over from it.
    const auto kept = keptStatement();
    // The lookup goes by m_sql, which therefore has to be set first.
    if (kept == m_kept.end()) {
        parseParams();
        return;
    }
    m_preparedSql = kept->sql;
    // A kept statement holds parameter names only, so values and declared types start unset here
    // just as after parsing.
    m_params = kept->params;
    m_occurrences = kept->occurrences;
}

void SqlQuery::dropStatement()
{
    for (KeptStatement &kept : m_kept)
        letGo(kept.statement);
    m_kept.clear();
    m_plain = QSqlQuery();
}

void SqlQuery::letGo(QSqlQuery &statement)
{
    // With the connection already gone there is nobody to hand the statement to, and the
    // assignment below just destroys it. Either way the slot is left with an empty query and can
    // be used again.
    if (m_connection)
        m_connection->release(std::move(statement));
    statement = QSqlQuery();
}

void SqlQuery::assignStatement(const SqlQuery &other)
{
    // Assigning to itself would lose the values, since setSql() resets the parameters before they
    // are copied.
    if (&other == this)
        return;
    setSql(other.m_sql);
    // Copied after setSql(), which would otherwise wipe them. The connection is not taken over.
    m_params = other.m_params;
    m_timeLimit = other.m_timeLimit;
}

void SqlQuery::parseParams()
{
    const NamedParameters parsed(m_sql);
    m_preparedSql = parsed.positional();
    m_occurrences = parsed.occurrences();
    m_params.clear();
    for (const QString &name : parsed.names())
        m_params.append(SqlParam(name));
}

SqlParam &SqlQuery::param(int index)
{
    // The index must be in range, and the reference holds only until the parameter list is
    // rebuilt, as setSql() does.
    return m_params[index];
}

const SqlParam &SqlQuery::param(int index) const
{
    return m_params.at(index);
}

SqlParam *SqlQuery::findParam(const QString &name)
{
    for (SqlParam &p : m_params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

void SqlQuery::bindValues(const QVariantMap &values)
{
    // A parameter that the map does not mention ends up NULL rather than keeping its last value.
    // Declared types stay, and keys that match no parameter are ignored.
    for (SqlParam &p : m_params)
        p.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (SqlParam *p = findParam(it.key()))
            p->setValue(it.value());
    }
}

SqlParam &SqlQuery::paramByName(const QString &name)
{
    if (SqlParam *p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("语句中没有参数：%1").arg(name));
}

// Converts a parameter's value to what the backend stores for its declared
// type. A value that cannot be converted is an error, as in ADO.
QVariant SqlQuery::boundValue(const SqlParam &param) const
{
    const QVariant v = param.value();
    const bool sqlite = m_connection->dialect() == SqlDialect::SQLite;
    // A NULL is bound with a type of its own rather than as an invalid variant.
    const auto nullOf = [](QMetaType::Type t) { return QVariant(QMetaType(t)); };

    switch (param.dataType()) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::BCD: {
        if (v.isNull())
            return nullOf(QMetaType::Double);
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString().trimmed();
            // Blank text in a numeric parameter means NULL, not an error.
            if (text.isEmpty())
                return nullOf(QMetaType::Double);
            bool ok = false;
            const double number = text.toDouble(&ok);
            if (!ok)
                throw DatabaseError(QStringLiteral("“%1”不是有效的数值（参数 %2）").arg(text, param.name()));
            // An Integer drops the fraction: "12.7" is bound as 12, while for Float it stays 12.7.
            return param.dataType() == FieldType::Integer ? QVariant(qint64(number)) : QVariant(number);
        }
        // True is written as -1, here and in untypedValue(); SqlField::asBool() reads it back as
        // true because it is not zero.
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? -1 : 0;
        return v;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        if (v.isNull())
            return nullOf(QMetaType::QString);
        // Each accepted form becomes a date-time first, so the declared type alone decides below
        // whether the time is kept. A plain date gets the start of its day.
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = v.toDate().startOfDay();
        else if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else {
            const QString text = v.toString().trimmed();
            if (text.isEmpty())
                return nullOf(QMetaType::QString);
            dt = DateText::parseDateTime(text);
            if (!dt.isValid())
                throw DatabaseError(QStringLiteral("“%1”不是有效的日期（参数 %2）").arg(text, param.name()));
        }
        // SQLite is given formatted text, PostgreSQL a real date value.
        if (param.dataType() == FieldType::Date)
            return sqlite ? QVariant(DateText::format(dt.date())) : QVariant(dt.date());
        return sqlite ? QVariant(DateText::format(dt)) : QVariant(dt);
    }
    case FieldType::Blob:
        if (v.isNull())
            return nullOf(QMetaType::QByteArray);
        return v.toByteArray();
    case FieldType::String:
        if (v.isNull())
            return nullOf(QMetaType::QString);
        // Goes through asString() so that a date-time has a space between date and time, where
        // Qt's own conversion writes a "T".
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return param.asString();
        return withoutNul(v.toString());
    case FieldType::Unknown:
        break;
    }
    if (v.isNull())
        return nullOf(QMetaType::QString);
    return untypedValue(v, m_connection->dialect());
}

QVariantMap SqlQuery::boundValues() const
{
    QVariantMap values;
    // Keyed by name, so a parameter used twice in the text appears once. One value that cannot be
    // converted makes the whole call throw.
    for (const SqlParam &param : m_params)
        values.insert(param.name(), boundValue(param));
    return values;
}

QVariant SqlQuery::untypedValue(const QVariant &value, SqlDialect dialect)
{
    const bool sqlite = dialect == SqlDialect::SQLite;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::QString:
        return withoutNul(value.toString());
    case QMetaType::QDate:
        return sqlite ? QVariant(DateText::format(value.toDate())) : value;
    case QMetaType::QDateTime:
        return sqlite ? QVariant(DateText::format(value.toDateTime())) : value;
    default:
        return value;
    }
}

QSqlQuery &SqlQuery::execute(Retry retry)
{
    close();
    if (!m_connection)
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    m_connection->readyForStatement();
    // Tested after readyForStatement(), so that it sees the state that call leaves behind.
    if (!m_connection->isOpen())
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    try {
        return run();
    } catch (const DatabaseError &) {
        // A statement that only reads may run again on a connection that
        // went away under it; a write may have run and is not repeated.
        if (retry == Retry::No || !m_connection->reconnectAfterFailure())
            throw;
        // A failed prepare or exec has dropped the kept statements, so a statement with parameters
        // is prepared again on the new link. A second failure goes to the caller.
        return run();
    }
}

QSqlQuery &SqlQuery::run()
{
    // Without parameters the text runs as it is: PostgreSQL prepares only
    // DML, and DDL must run too.
    if (m_occurrences.isEmpty()) {
        m_plain = QSqlQuery(m_connection->database());
        m_plain.setForwardOnly(true);
        if (!m_plain.exec(m_preparedSql))
            throw m_connection->failure(m_plain.lastError());
        return m_plain;
    }
    QSqlQuery &statement = prepared();
    // Values are bound by placeholder, not by parameter. For "a = :x or b = :y or c = :x" the
    // occurrences are 0, 1, 0, so x is bound at positions 0 and 2.
    for (int i = 0; i < m_occurrences.size(); ++i)
        statement.bindValue(i, boundValue(m_params.at(m_occurrences.at(i))));
    if (!statement.exec()) {
        // The error is taken first: the statement lives in the store, and dropStatement() destroys
        // it.
        const DatabaseError failed = m_connection->failure(statement.lastError());
        dropStatement();
        throw failed;
    }
    return statement;
}

std::vector<SqlQuery::KeptStatement>::iterator SqlQuery::keptStatement()
{
    // Compares the text as given, not the prepared form. The iterator is good only until the store
    // gains or loses an entry.
    return std::find_if(m_kept.begin(), m_kept.end(), [this](const KeptStatement &k) { return k.source == m_sql; });
}

QSqlQuery &SqlQuery::prepared()
{
    auto kept = keptStatement();
    if (kept == m_kept.end()) {
        if (m_kept.size() < MaxKept) {
            kept = m_kept.insert(m_kept.end(), KeptStatement());
        } else {
            // With the store full, the slot that ran longest ago is reused: of last runs 4, 2 and
            // 7, the one with 2 goes.
            kept = std::min_element(m_kept.begin(), m_kept.end(), [](const KeptStatement &a, const KeptStatement &b) {
                return a.lastRun < b.lastRun;
            });
        }
        letGo(kept->statement);
        kept->statement = QSqlQuery(m_connection->database());
        kept->statement.setForwardOnly(true);
        if (!kept->statement.prepare(m_preparedSql)) {
            const DatabaseError failed = m_connection->failure(kept->statement.lastError());
            // Drops the half-filled slot too, so no entry remains whose text and statement do not
            // belong together. The text is recorded only after preparing succeeds.
            dropStatement();
            throw failed;
        }
        kept->source = m_sql;
        kept->sql = m_preparedSql;
        kept->params.clear();
        for (const SqlParam &param : std::as_const(m_params))
            kept->params.append(SqlParam(param.name()));
        kept->occurrences = m_occurrences;
    }
    // A counter serves as the clock: each use takes a higher number than the one before, so the
    // lowest marks the oldest.
    kept->lastRun = ++m_runs;
    return kept->statement;
}

void SqlQuery::open()
{
    // The largest possible limit, so that size does not stop the reading.
    openWithin(std::numeric_limits<qint64>::max());
}

bool SqlQuery::openWithin(qint64 maxBytes)
{
    QSqlQuery &q = execute(Retry::Reading);
    const QSqlRecord record = q.record();
    const int columns = record.count();
    m_fieldNames.reserve(columns);
    m_fieldTypes.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        const QSqlField field = record.field(c);
        m_fieldNames << field.name();
        m_fieldTypes << fieldTypeOf(field.metaType());
    }
    qint64 held = 0;
    bool within = true;
    while (within && q.next()) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            row.append(q.value(c));
            held += bytesHeld(row.constLast());
        }
        // The row that crosses the limit is counted but not stored. With a limit of 100 and rows
        // of 60 bytes, the second brings the count to 120 and ends the loop.
        within = held <= maxBytes;
        if (within)
            m_rows.append(std::move(row));
    }
    // next() returns false both at the end and on a failure, and only the error tells them apart.
    // It is read before finish(), which resets it.
    const QSqlError error = q.lastError();
    // Finished either way: on SQLite an unfinished statement keeps the
    // connection's read snapshot.
    q.finish();
    if (error.isValid())
        throw m_connection->failure(error);
    if (!within) {
        // A result over the limit is thrown away whole: the caller gets false and no rows, not a
        // part of them.
        close();
        return false;
    }
    m_active = true;
    m_row = 0;
    return true;
}

bool SqlQuery::openAs(const QString &sql, qint64 maxBytes)
{
    const NamedParameters parsed(sql);
    const QStringList names = parsed.names();
    // The names must match in order too, because the occurrences are indexes into m_params. Text
    // that uses :y before :x is refused when the query has x first, even though both have the same
    // two names.
    const bool same = names.size() == m_params.size()
        && std::equal(names.cbegin(), names.cend(), m_params.cbegin(), [](const QString &name, const SqlParam &p) {
               return name.compare(p.name(), Qt::CaseInsensitive) == 0;
           });
    if (!same)
        throw DatabaseError(QStringLiteral("语句的参数与查询的参数不一致"));
    // With the text swapped in, prepared() files the statement under it, and a later call with the
    // same text can find it again.
    const QString own = std::exchange(m_sql, sql);
    const QString ownPrepared = std::exchange(m_preparedSql, parsed.positional());
    const QList<int> ownOccurrences = std::exchange(m_occurrences, parsed.occurrences());
    // Puts the query's own text back on each way out, a thrown error included. The rows read stay.
    const auto restore = qScopeGuard([&] {
        m_sql = own;
        m_preparedSql = ownPrepared;
        m_occurrences = ownOccurrences;
    });
    return openWithin(maxBytes);
}

int SqlQuery::execSql()
{
    QSqlQuery &q = execute(Retry::No);
    // Read while the statement is active; after finish() Qt would answer -1.
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

void SqlQuery::close()
{
    // Clears the result only: the text, the parameter values and the prepared statements stay for
    // the next run.
    m_active = false;
    m_row = 0;
    m_fieldNames.clear();
    m_fieldTypes.clear();
    m_rows.clear();
}

int SqlQuery::fieldIndex(const QString &name) const
{
    // When two columns share a name, the first one is found.
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

SqlField SqlQuery::field(int index) const
{
    // Without a current row, as in an empty result, the field still has its name and type but its
    // value is null. The index must be that of an existing column.
    const QVariant value = eof() ? QVariant() : m_rows.at(m_row).at(index);
    return SqlField(m_fieldNames.at(index), m_fieldTypes.at(index), value);
}

SqlField SqlQuery::fieldByName(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("结果中没有字段：%1").arg(name));
    return field(index);
}

} // namespace Vel
