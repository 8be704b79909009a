/*
 * Runs a caller's write inside a transaction and guards the record's header row against a save
 * made in between. update and remove both go through run, where lockHeader first updates the
 * header and the caller's write follows only if a row matched; otherwise readVersion helps tell a
 * changed record from a missing one and Refused is thrown. run commits, or rolls back and decides
 * whether the attempt may be repeated.
 */
#include "SaveTransaction.h"

#include "SaveFailure.h"
#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

const QString SaveTransaction::VersionColumn = QStringLiteral("b_version");

namespace {

const QString changedMessage =
    QStringLiteral("该记录已被他人修改并保存，您的修改没有保存。请先复制需要保留的内容，然后关闭窗口重新打开。");
const QString goneMessage =
    QStringLiteral("该记录已被他人删除，您的修改没有保存。请先复制需要保留的内容，然后关闭窗口。");
const QString goneBeforeDeleteMessage = QStringLiteral("该记录已不存在，可能已被他人删除。");
const QString changedBeforeDeleteMessage =
    QStringLiteral("该记录在您读取之后已被他人修改并保存，没有删除。请先查看修改后的内容，再决定是否删除。");
const QString lostMessage = QStringLiteral("与数据库的连接断开了，记录没有保存。请检查网络后再试。");
const QString lostAtCommitMessage = QStringLiteral(
    "提交时与数据库的连接断开了，无法确认是否已保存。请检查网络，然后重新打开记录查看。");

} // namespace

// The data module and its connection are borrowed and must outlive this object; only m_query is
// owned.
SaveTransaction::SaveTransaction(TDMObj *dataModule, const QString &table)
    : m_dataModule(dataModule)
    , m_connection(dataModule->ADOConnection)
    , m_table(table)
    , m_query(new Vel::SqlQuery(m_connection))
{
}

SaveTransaction::~SaveTransaction()
{
    delete m_query;
}

bool SaveTransaction::keepsVersion()
{
    const QList<Vel::ColumnInfo> columns = m_connection->tableColumns(m_table);
    return std::any_of(columns.cbegin(), columns.cend(), [](const Vel::ColumnInfo &column) {
        return column.name.compare(VersionColumn, Qt::CaseInsensitive) == 0;
    });
}

std::optional<qint64> SaveTransaction::readVersion(const QString &key)
{
    if (!keepsVersion())
        return std::nullopt;
    // A null version reads as 0, which is still a value: callers test whether there is a result,
    // not whether it is zero.
    m_query->setSql(QStringLiteral("select coalesce(%1,0) from %2 where B_ID=:B_ID")
                        .arg(VersionColumn, m_connection->checkedTable(m_table)));
    m_query->param(0).setString(key);
    m_query->open();
    std::optional<qint64> version;
    if (!m_query->eof())
        version = m_query->field(0).asInteger();
    m_query->close();
    return version;
}

std::optional<qint64> SaveTransaction::update(const QString &key, std::optional<qint64> readAt,
                                              const std::function<void()> &write)
{
    run([&] {
        if (lockHeader(key, readAt)) {
            write();
            return;
        }
        // Read under the transaction: the row is there, newer, or gone.
        if (readVersion(key))
            throw Refused(changedMessage);
        // Without a version column lockHeader fails only for a missing row and readVersion gives
        // nothing, so the record is reported as gone.
        throw Refused(goneMessage);
    });
    // lockHeader matched readAt and raised it by one in the same statement: read at 4, the record
    // is now stored at 5.
    if (readAt)
        return *readAt + 1;
    return readVersion(key);
}

void SaveTransaction::remove(const QString &key, std::optional<qint64> readAt, const std::function<void()> &write)
{
    run([&] {
        if (lockHeader(key, readAt)) {
            write();
            return;
        }
        // Without readAt a miss can only mean that the row is missing, so no version is read.
        if (readAt && readVersion(key))
            throw Refused(changedBeforeDeleteMessage);
        throw Refused(goneBeforeDeleteMessage);
    });
}

bool SaveTransaction::lockHeader(const QString &key, std::optional<qint64> readAt)
{
    const QString table = m_connection->checkedTable(m_table);
    // An update of the row is the one row lock both databases know; the
    // version's own update is it where the table keeps one.
    if (!keepsVersion()) {
        m_query->setSql(QStringLiteral("update %1 set B_ID=B_ID where B_ID=:B_ID").arg(table));
    } else if (!readAt) {
        m_query->setSql(QStringLiteral("update %1 set %2=coalesce(%2,0)+1 where B_ID=:B_ID").arg(table, VersionColumn));
    } else {
        // A null version matches a readAt of 0 and becomes 1.
        m_query->setSql(QStringLiteral("update %1 set %2=coalesce(%2,0)+1 where B_ID=:B_ID and coalesce(%2,0)=:readAt")
                            .arg(table, VersionColumn));
        m_query->paramByName(QStringLiteral("readAt")).setInteger(*readAt);
    }
    m_query->paramByName(QStringLiteral("B_ID")).setString(key);
    return m_query->execSql() > 0;
}

// write may be called twice, so it has to give the same result when it starts over after a
// rollback.
void SaveTransaction::run(const std::function<void()> &write)
{
    for (int attempt = 1;; ++attempt) {
        bool committing = false;
        try {
            m_connection->beginTransaction(Vel::SqlConnection::TransactionLock::Write);
            write();
            for (Vel::SqlQuery *query : {m_dataModule->q_view, m_dataModule->q_update, m_dataModule->q_tmp, m_query})
                query->close();
            // Set before the commit: if the link drops there, the write may already be stored, and
            // a second run could store it twice.
            committing = true;
            m_connection->commit();
            return;
        } catch (const Vel::DatabaseError &error) {
            m_connection->rollback();
            // Nothing of the attempt stayed: the server undid it, or the
            // session that held it is gone.
            if (m_connection->reconnectAfterFailure()) {
                if (committing)
                    throw Vel::DatabaseError(lostAtCommitMessage);
                if (attempt == 1)
                    continue;
                throw Vel::DatabaseError(lostMessage);
            }
            if (attempt == 1 && !committing && SaveFailure::isTransient(error))
                continue;
            throw;
        } catch (...) {
            // A Refused lands here, since it is no DatabaseError: it is rolled back and not tried
            // again.
            m_connection->rollback();
            throw;
        }
    }
}
