/*
 * Sorts failed writes by database code and words them for the user.
 */
#include "SaveFailure.h"

#include "SaveTransaction.h"

#include <platform/core/DatabaseError.h>

bool SaveFailure::isTransient(const Vel::DatabaseError &error)
{
    const QString code = error.nativeCode().toUpper();
    return error.fromServer() && (code == u"40001" || code == u"40P01");
}

bool SaveFailure::mayBeDuplicate(const Vel::DatabaseError &error)
{
    const QString code = error.nativeCode().trimmed();
    // SQLite gives 19 for a constraint of unnamed kind, 1555 for a primary key and 2067 for a
    // unique index; 23505 is PostgreSQL's unique violation.
    return error.fromServer() && (code == u"19" || code == u"1555" || code == u"2067" || code == u"23505");
}

QString SaveFailure::message(const std::exception &error, Action action)
{
    // Refused is a VelmoraError too, so it is tested first or it would get the lead-in.
    if (const auto *refused = dynamic_cast<const SaveTransaction::Refused *>(&error))
        return refused->message();
    const QString leadIn = action == Action::Save ? QStringLiteral("未能保存：") : QStringLiteral("未能删除：");
    if (const auto *own = dynamic_cast<const Vel::VelmoraError *>(&error))
        return leadIn + own->message();
    return leadIn + QStringLiteral("程序内部错误。请联系管理员。");
}
