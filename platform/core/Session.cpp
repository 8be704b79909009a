/*
 * Holds one session, created on first use, and announces the user id only when it changes.
 */
#include "Session.h"

namespace Vel {

Session &Session::instance()
{
    static Session session;
    return session;
}

void Session::setUserId(const QString &userId)
{
    if (m_userId == userId)
        return;
    m_userId = userId;
    emit userChanged(m_userId);
}

} // namespace Vel
