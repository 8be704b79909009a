#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace Vel {
class SqlConnection;
class SqlQuery;
} // namespace Vel

// Runs what the user typed into the SQL box, on the tool's own connection.
// One SELECT runs read-only without a question; anything else is run only after the user agrees,
// inside a transaction that a failure rolls back. Errors show the database's
// message.
class SqlBox
{
public:
    SqlBox(Vel::SqlConnection *connection, QWidget *parent);

    // The statement's result (possibly without columns); null when the user
    // declined or the statement failed.
    std::unique_ptr<Vel::SqlQuery> run(const QString &sql);

private:
    Vel::SqlConnection *m_connection;
    QWidget *m_parent;
};
