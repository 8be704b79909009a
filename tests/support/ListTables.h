#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class SqlFixture;
class TestDatabase;

// A small master-data kind of the tests' own: a table t_item (b_id, b_name,
// b_cateid, b_amount, b_memo), its category table t_item_bmfl, dictionary
// rows and its s_module row, made with the backend's types.
namespace ListTables {

void createItemKind(SqlFixture &sql, const TestDatabase &database);
// A category table of the "_bmfl" layout.
void createCategoryTable(SqlFixture &sql, const TestDatabase &database, const QString &name);
// A category row with its ancestor columns left empty.
void addCategory(SqlFixture &sql, const QString &id, const QString &name, int level);
void addItem(SqlFixture &sql, const QString &id, const QString &name, const QString &category);

// Makes the node with the given id current, choosing each node on the way
// down so that the tree loads its children; null when there is none.
QTreeWidgetItem *select(QTreeWidget *tree, const QString &id);

} // namespace ListTables
