#pragma once

#include <QString>

namespace Vel {
class SqlQuery;
}

// The operation log s_Log: one row per write of a record, dated now and
// signed by the session's user. Runs inside the caller's transaction.
namespace OperationLog {

struct Entry
{
    QString moduleId;
    QString operation;
    QString table;
    QString recordId;
};

void write(Vel::SqlQuery &query, const Entry &entry);

} // namespace OperationLog
