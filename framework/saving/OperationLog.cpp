/*
 * Writes one row to s_Log through the caller's own query, taking the time and the user itself and
 * the record's particulars from the Entry.
 */
#include "OperationLog.h"

#include <framework/data/KV_FunLib.h>

#include <platform/sql/SqlQuery.h>

#include <QDateTime>

namespace OperationLog {

void write(Vel::SqlQuery &q, const Entry &entry)
{
    // The caller's statement and its open result are gone after this call, so the caller has to
    // set its SQL again.
    q.close();
    q.setSql(QStringLiteral("insert into s_Log (OpDate,UserID,ModuleID,OpType,OpTable,RecordID,OpContent) "
                            "values (:OpDate,:UserID,:ModuleID,:OpType,:OpTable,:RecordID,:OpContent)"));
    q.paramByName(QStringLiteral("OpDate")).setDateTime(QDateTime::currentDateTime());
    q.paramByName(QStringLiteral("UserID")).setString(KV_FunLib::GetCurrentUserID());
    q.paramByName(QStringLiteral("ModuleID")).setString(entry.moduleId);
    q.paramByName(QStringLiteral("OpType")).setString(entry.operation);
    q.paramByName(QStringLiteral("OpTable")).setString(entry.table);
    q.paramByName(QStringLiteral("RecordID")).setString(entry.recordId);
    q.paramByName(QStringLiteral("OpContent")).setString(QString());
    q.execSql();
}

} // namespace OperationLog
