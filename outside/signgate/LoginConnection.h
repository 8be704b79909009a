#pragma once

#include <memory>

class TDMObj;

namespace Vel {
class SqlConnection;
}

// The connection a login call works on: the program's own when it lent it,
// else a data module of the call's own, closed when the call ends.
class LoginConnection
{
public:
    // Throws Vel::DatabaseError when a connection of its own cannot be made.
    LoginConnection();
    ~LoginConnection();

    Vel::SqlConnection *get() const { return m_connection; }

private:
    std::unique_ptr<TDMObj> m_own;
    Vel::SqlConnection *m_connection = nullptr;
};
