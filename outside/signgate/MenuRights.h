#pragma once

#include <QString>

class QMenuBar;

namespace Vel {
class SqlConnection;
}

// Applies a user's rights to the main menu: the commands of every module
// whose right is "禁用" are disabled, all of them when the rights cannot be
// read. "只读" is left to the modules.
class MenuRights
{
public:
    explicit MenuRights(Vel::SqlConnection *connection) : m_connection(connection) {}

    void apply(QMenuBar *menu, const QString &userId);

private:
    Vel::SqlConnection *m_connection;
};
