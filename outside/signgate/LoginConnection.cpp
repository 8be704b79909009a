#include "LoginConnection.h"

#include <framework/TDMObj.h>

#include <platform/ProgramConnection.h>

LoginConnection::LoginConnection()
    : m_connection(Vel::ProgramConnection::borrow())
{
    if (!m_connection) {
        m_own = std::make_unique<TDMObj>(nullptr);
        m_connection = m_own->ADOConnection;
    }
}

LoginConnection::~LoginConnection() = default;
