/*
 * Sets up a small master-data kind in a test database and walks its category tree. createItemKind
 * comes first, because addCategory and addItem insert into the t_item and t_item_bmfl tables it
 * creates. A category id carries its own path, with the parts joined by "_", and select follows
 * that path from the root down.
 */
#include "ListTables.h"

#include "SqlFixture.h"
#include "TestDatabase.h"

#include <db/builder/DialectWriter.h>

#include <QTreeWidget>

namespace ListTables {

void createItemKind(SqlFixture &sql, const TestDatabase &database)
{
    const DialectWriter writer(database.dialect());
    const QString text = writer.columnType(QStringLiteral("text"));
    sql.exec(QStringLiteral("create table t_item (b_id %1 primary key, b_name %1, b_cateid %1, b_amount %2, b_memo %1)")
                 .arg(text, writer.columnType(QStringLiteral("num"))));
    createCategoryTable(sql, database, QStringLiteral("t_item_bmfl"));
    const QString dictionary = QStringLiteral(
        "insert into s_columnlib (col_TableName, col_FieldName, col_Caption, col_width, col_visible,"
        " col_position, col_sorted, col_cansearch, col_searchOrder) values ('t_item', :f, :c, :w, :v, :p, 0, :s, :o)");
    sql.exec(dictionary, {QStringLiteral("b_id"), QStringLiteral("编号"), 80, -1, 10, -1, 2});
    sql.exec(dictionary, {QStringLiteral("b_name"), QStringLiteral("名称"), 120, -1, 11, -1, 1});
    sql.exec(dictionary, {QStringLiteral("b_amount"), QStringLiteral("金额"), 90, -1, 12, -1, 3});
    // The category is entered with 0 for visible and for searchable, where the three columns above
    // have -1.
    sql.exec(dictionary, {QStringLiteral("b_cateid"), QStringLiteral("类别"), 70, 0, 13, 0, 0});
    sql.exec(dictionary, {QStringLiteral("b_memo"), QStringLiteral("备注"), 100, -1, 14, 0, 0});
    sql.exec(QStringLiteral("insert into s_module (b_id, b_MainTableName, b_MainSaveTableName, b_BMFL)"
                            " values ('t_item', 't_item', 't_item', 't_item_bmfl')"));
}

void createCategoryTable(SqlFixture &sql, const TestDatabase &database, const QString &name)
{
    const QString text = DialectWriter(database.dialect()).columnType(QStringLiteral("text"));
    QStringList columns{QStringLiteral("b_id %1 primary key").arg(text), QStringLiteral("mc_a %1").arg(text),
                        QStringLiteral("bm_b %1").arg(text), QStringLiteral("mc_b %1").arg(text),
                        QStringLiteral("js integer")};
    // Gives the twelve ancestor columns bm_1_b to bm_6_b and mc_1_b to mc_6_b.
    for (const char *kind : {"bm", "mc"})
        for (int k = 1; k <= 6; ++k)
            columns << QStringLiteral("%1_%2_b %3").arg(QLatin1String(kind)).arg(k).arg(text);
    // A second call with the same name leaves the existing table and its rows as they are.
    sql.exec(QStringLiteral("create table if not exists %1 (%2)").arg(name, columns.join(QStringLiteral(", "))));
}

void addCategory(SqlFixture &sql, const QString &id, const QString &name, int level)
{
    // bm_b takes the last part of the id: "01_02" gives "02", and an id without "_" goes in whole.
    sql.exec(QStringLiteral("insert into t_item_bmfl (b_id, mc_a, bm_b, mc_b, js) values (:i, :a, :b, :n, :j)"),
             {id, name, id.section(u'_', -1), name, level});
}

void addItem(SqlFixture &sql, const QString &id, const QString &name, const QString &category)
{
    sql.exec(QStringLiteral("insert into t_item (b_id, b_name, b_cateid, b_amount) values (:i, :n, :c, 1)"),
             {id, name, category});
}

QTreeWidgetItem *select(QTreeWidget *tree, const QString &id)
{
    QTreeWidgetItem *node = tree->topLevelItem(0);
    tree->setCurrentItem(node);
    while (node && node->data(0, Qt::UserRole).toString() != id) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i) {
            const QString childId = node->child(i)->data(0, Qt::UserRole).toString();
            // The added "_" keeps siblings apart: on the way to "10_2" the child "10" matches,
            // while "1" does not, as "10_2" does not start with "1_".
            if (id == childId || id.startsWith(childId + u'_'))
                next = node->child(i);
        }
        node = next;
        // When no child leads on, the last node reached stays current although the result is null.
        if (node)
            tree->setCurrentItem(node);
    }
    return node;
}

} // namespace ListTables
