#pragma once

#include <QString>

class SqlFixture;
class TestDatabase;

// A small master-data kind of the tests' own: a table t_item (b_id, b_name,
// b_cateid, b_amount, b_memo), its category table t_item_bmfl, dictionary
// rows and its s_module row, made with the backend's types.
namespace ListTables {

void createItemKind(SqlFixture &sql, const TestDatabase &database);
// A category row with its ancestor columns left empty.
void addCategory(SqlFixture &sql, const QString &id, const QString &name, int level);
void addItem(SqlFixture &sql, const QString &id, const QString &name, const QString &category);

} // namespace ListTables
