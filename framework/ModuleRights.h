#pragma once

#include <QStringList>

class QWidget;

namespace Vel {
class SqlConnection;
}

// The right "禁用" closes a module to a user on every path that opens one of
// its windows, not only in the main menu. A module is named as the menu
// names its commands: by its module id or by the table it lists.
namespace ModuleRights {

// The menu command that starts the formula editor, also reached by Ctrl+G.
inline const QString formulaEditor = QStringLiteral("N34");
// The price search, also reached from the line menus of the trade forms.
inline const QString priceSearch = QStringLiteral("PriceSearch");

// Module ids and list tables (lower case) that userId may not open.
QStringList disabledModules(Vel::SqlConnection &connection, const QString &userId);

// False, after telling the logged-in user so in a message box, when module
// is disabled for that user.
bool mayOpen(Vel::SqlConnection &connection, const QString &module, QWidget *parent = nullptr);

} // namespace ModuleRights
