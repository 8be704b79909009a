#pragma once

#include <QString>

namespace Vel {
class SqlQuery;
}

// The report centre's exports.
extern "C" {
Q_DECL_EXPORT void NewOrModReport(const QString &ModuleName, Vel::SqlQuery *Master, Vel::SqlQuery *Detail,
                                  Vel::SqlQuery *Sheet);
// A caller that prepared the queries it handed over anew (a form that saved)
// hands them over again to the windows it opened.
Q_DECL_EXPORT void HandOverReport(Vel::SqlQuery *Master, Vel::SqlQuery *Detail, Vel::SqlQuery *Sheet);
Q_DECL_EXPORT void ManageReport();
Q_DECL_EXPORT void TestReport();
}
