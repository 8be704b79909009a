#include "KV_FunLib.h"

#include "TDMObj.h"

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/MdiWorkspace.h>

#include <QVarLengthArray>

#include <charconv>

namespace KV_FunLib {

namespace {

// Throws Vel::DatabaseError when the module has no data module alive.
Vel::SqlQuery &currentQuery()
{
    return *DMObj->q_tmp;
}

// The first column of the first row as text, or empty text without a row.
QString firstValue(Vel::SqlQuery &query, const QString &field)
{
    query.open();
    return query.eof() ? QString() : query.fieldByName(field).asString();
}

} // namespace

double StrToFloatLoose(const QString &text)
{
    // Every detail cell of a save comes through here: kept on the stack and
    // read without a locale.
    QVarLengthArray<char, 64> kept;
    for (const QChar c : text) {
        if (c == u'-' || c == u'.' || (c >= u'0' && c <= u'9'))
            kept.append(char(c.unicode()));
    }
    if (kept.isEmpty())
        return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(kept.cbegin(), kept.cend(), value);
    if (error != std::errc() || end != kept.cend())
        throw Vel::DatabaseError(QStringLiteral("“%1”不是有效的数值").arg(text));
    return value;
}

QString GetUserRight(const QString &, const QString &moduleId)
{
    Vel::SqlQuery &q = currentQuery();
    q.setSql(QStringLiteral("select * from b_user_qx where userid=:userid and moduleid=:moduleid"));
    q.paramByName(QStringLiteral("userid")).setString(GetCurrentUserID());
    q.paramByName(QStringLiteral("moduleid")).setString(moduleId);
    return firstValue(q, QStringLiteral("qx_level"));
}

QString GetCurrentUserID()
{
    const QString user = Vel::Session::instance().userId();
    return user.isEmpty() ? QStringLiteral("defalt") : user;
}

QString GetModuleID(const QString &mainTableName)
{
    Vel::SqlQuery &q = currentQuery();
    q.setSql(QStringLiteral("select b_id from s_Module where b_MainTableName=:b_MainTableName"));
    q.paramByName(QStringLiteral("b_MainTableName")).setString(mainTableName);
    return firstValue(q, QStringLiteral("b_id"));
}

void FitActiveMDIChild()
{
    Vel::MdiWorkspace::fitActiveWindow();
}

} // namespace KV_FunLib
