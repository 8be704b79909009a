// framework/saving: one record's write: its transaction, the checks before it, what a failure tells, the log.
#pragma once

#include <platform/core/VelmoraError.h>

#include <QString>

#include <functional>
#include <optional>

class TDMObj;

namespace Vel {
class SqlConnection;
class SqlQuery;
} // namespace Vel

// One write of one record (its header row in a save table, keyed by B_ID,
// and its lines) in one transaction of its data module's connection.
//
// Every write takes its locks in the same order: the header row first, then
// the lines. An update and a delete of the same record therefore queue
// behind each other at the header instead of each holding what the other
// waits for.
//
// Every document and master table keeps a version (b_version). A form reads
// it with the record; an update checks it under the header lock and raises
// it in the same statement, so of two clerks who opened the same record the
// second to save is refused instead of writing over the first one's work.
//
// A session the server dropped while the form was idle is opened again
// before the transaction starts. A deadlock or serialization failure, or a
// link lost before the commit, undoes the attempt and runs the whole write
// once more; a second failure is thrown on (see SaveFailure).
class SaveTransaction
{
public:
    // The stored record is no longer the one the form holds (changed or
    // deleted by someone else). The message is for the user as it stands.
    class Refused : public Vel::VelmoraError
    {
    public:
        using VelmoraError::VelmoraError;
    };

    // The column every document and master table keeps its version in.
    static const QString VersionColumn;

    // table: the record's save table, a table of the program's own.
    SaveTransaction(TDMObj *dataModule, const QString &table);
    ~SaveTransaction();
    Q_DISABLE_COPY_MOVE(SaveTransaction)

    // The save table; a record's saves go through one transaction object,
    // whose statements stay prepared, while it saves into the same table.
    const QString &table() const { return m_table; }

    // The stored version of record key; nothing when the table keeps none
    // or holds no such record.
    std::optional<qint64> readVersion(const QString &key);

    // A write that locks as it goes: a new record inserts its header, then
    // its lines.
    void run(const std::function<void()> &write);
    // Record key as it was read at version readAt (nothing: not checked).
    // Throws Refused when the stored record changed or went since. Returns
    // the version the record is stored with now.
    std::optional<qint64> update(const QString &key, std::optional<qint64> readAt, const std::function<void()> &write);
    // Record key as it was read at version readAt (nothing: not checked):
    // its header is locked, then write deletes it. Throws Refused when
    // there is no such record (any more) or it changed since.
    void remove(const QString &key, std::optional<qint64> readAt, const std::function<void()> &write);

    // The version a new record starts with.
    static constexpr qint64 FirstVersion = 1;

private:
    // Locks the header row of key (raising its version when the table keeps
    // one, checked against readAt when given); false when no row matched.
    bool lockHeader(const QString &key, std::optional<qint64> readAt);
    bool keepsVersion();

    TDMObj *m_dataModule;
    Vel::SqlConnection *m_connection;
    QString m_table;
    Vel::SqlQuery *m_query;
};
