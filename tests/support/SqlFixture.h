#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

class TestDatabase;

namespace Vel {
class SqlConnection;
}

// A connection of the test's own to a test database, for arranging rows
// and reading back what the code under test wrote. Parameters are bound in
// the order their names first appear.
class SqlFixture
{
public:
    explicit SqlFixture(const TestDatabase &database);
    ~SqlFixture();

    void exec(const QString &sql, const QVariantList &params = {});
    // The first column of the first row; a null QVariant when there is none.
    QVariant value(const QString &sql, const QVariantList &params = {});
    // PostgreSQL: the server's connections to this database other than the
    // fixture's own.
    int otherServerConnections();
    // The same count once the server has ended the sessions this process
    // already closed (it lists a session a moment after its client left),
    // the sessions kept for reuse among them.
    int settledServerConnections();
    // Takes a connection away underneath its owner: on PostgreSQL its server
    // session is ended, on SQLite the file is closed.
    void loseConnection(Vel::SqlConnection &connection);

private:
    std::unique_ptr<Vel::SqlConnection> m_connection;
};
