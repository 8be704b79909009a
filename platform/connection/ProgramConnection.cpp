/*
 * Keeps one process-wide QPointer to the lent connection, which Qt clears when that object is
 * destroyed, so borrowers then get null.
 */
#include "ProgramConnection.h"

#include "SqlConnection.h"

#include <QPointer>

namespace Vel {

namespace {

QPointer<SqlConnection> &lent()
{
    static QPointer<SqlConnection> connection;
    return connection;
}

} // namespace

void ProgramConnection::lend(SqlConnection *connection)
{
    lent() = connection;
}

SqlConnection *ProgramConnection::borrow()
{
    return lent().data();
}

} // namespace Vel
