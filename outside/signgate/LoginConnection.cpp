/*
 * Borrows the program's connection and makes a data module only when there is none to borrow.
 */
#include "LoginConnection.h"

#include <framework/data/TDMObj.h>

#include <platform/connection/ProgramConnection.h>

LoginConnection::LoginConnection()
    : m_connection(Vel::ProgramConnection::borrow())
{
    if (!m_connection) {
        m_own = std::make_unique<TDMObj>(nullptr);
        m_connection = m_own->ADOConnection;
    }
}

LoginConnection::~LoginConnection() = default;
