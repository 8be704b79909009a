/*
 * Adds, renames and deletes the nodes of a category tree, changing the database first and the tree
 * widget only when that has succeeded. A category's id is its parent's id, an underscore and its
 * own code, and its row also stores the path of names from the top. A rename therefore leaves the
 * ids alone but rewrites the stored paths of the descendants as well. A category can be deleted
 * only when it has neither children nor records.
 */
#include "CategoryCommands.h"

#include "TCategoryFrm.h"

#include <framework/data/TextMatch.h>
#include <framework/grids/CategoryTree.h>
#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

using Vel::DialogService;
using PathKind = CategoryTree::PathKind;

namespace {

// Also the number of bm_k_b and mc_k_b column pairs that InsertCategory fills, so it cannot be
// raised without new columns in the category table.
constexpr int deepestLevel = 6;

QString joined(const QString &head, const QString &tail)
{
    // A and B give A_B; a blank head gives B alone, without a leading underscore, as a top
    // category needs.
    return head.trimmed().isEmpty() ? tail : head + u'_' + tail;
}

// Length as the database counts characters.
int characters(const QString &text)
{
    // QString counts UTF-16 units, in which a character outside the basic plane takes two; as
    // UCS-4 it takes one.
    return int(text.toUcs4().size());
}

} // namespace

CategoryCommands::CategoryCommands(CategoryTree *tree, Vel::SqlConnection *connection, const QString &recordTable,
                                   const QString &module)
    : m_tree(tree)
    , m_connection(connection)
    , m_recordTable(recordTable)
    , m_module(module)
{
}

bool CategoryCommands::mayWrite()
{
    return RightsGate(*m_connection).mayDo(m_module, RightsGate::Action::Change, m_tree);
}

// The keys of params must be the parameter names used in the SQL, without the colon.
bool CategoryCommands::anyRow(const QString &sql, const QVariantMap &params)
{
    Vel::SqlQuery q(m_connection);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    return !q.isEmpty();
}

bool CategoryCommands::CategoryExists(const QString &id)
{
    return anyRow(QStringLiteral("select B_ID from %1 where B_ID=:B_ID").arg(m_tree->categoryTable()),
                  {{QStringLiteral("B_ID"), id}});
}

void CategoryCommands::NewCategory()
{
    if (!mayWrite())
        return;
    QTreeWidgetItem *parent = m_tree->currentItem();
    if (!parent) {
        DialogService::information(QStringLiteral("请选择父类"), m_tree);
        return;
    }
    const int level = CategoryTree::level(parent);
    // The new category lands one level below the selected node: a node at level 5 may still take a
    // child, one at level 6 may not.
    if (level >= deepestLevel) {
        DialogService::confirm(QStringLiteral("最多只能分六层，不能再分类了"), m_tree);
        return;
    }
    TCategoryFrm dialog(m_tree);
    // Level 0 is the root, which is no category itself, so the dialog shows no parent under it.
    if (level > 0)
        dialog.setParentCategory(CategoryTree::categoryId(parent), CategoryTree::CategoryPath(parent, level, PathKind::Text));
    if (DialogService::exec(&dialog) != QDialog::Accepted)
        return;
    // Under the root the code is the whole id; under 01 the code 02 gives 01_02.
    const QString id = level == 0 ? dialog.code() : CategoryTree::categoryId(parent) + u'_' + dialog.code();
    // The id depends on the typed code, so a duplicate can only be found after the dialog closes.
    if (CategoryExists(id)) {
        DialogService::confirm(QStringLiteral("您输入的编码重复了！请检查"), m_tree);
        return;
    }
    InsertCategory(parent, dialog, id);
    // Follows the insert, so a statement that throws leaves no node without a row.
    m_tree->addCategory(parent, id, dialog.name());
}

void CategoryCommands::InsertCategory(QTreeWidgetItem *parent, const TCategoryFrm &dialog, const QString &id)
{
    QStringList columns{QStringLiteral("b_id"), QStringLiteral("mc_a"), QStringLiteral("bm_b"),
                        QStringLiteral("mc_b"), QStringLiteral("js")};
    QVariantMap values{{QStringLiteral("b_id"), id},
                       {QStringLiteral("mc_a"), joined(dialog.parentPath(), dialog.name())},
                       {QStringLiteral("bm_b"), dialog.code()},
                       {QStringLiteral("mc_b"), dialog.name()},
                       {QStringLiteral("js"), CategoryTree::level(parent) + 1}};
    // Ancestors above the new row's level; empty text from its level on.
    for (int k = 1; k <= deepestLevel; ++k) {
        // A parent at level 2 gives a row of level 3: k 1 and 2 hold the ancestors, k 3 to 6 stay
        // empty.
        values.insert(QStringLiteral("bm_%1_b").arg(k), CategoryTree::CategoryPath(parent, k, PathKind::Id));
        values.insert(QStringLiteral("mc_%1_b").arg(k), CategoryTree::CategoryPath(parent, k, PathKind::Text));
    }
    // Adds bm_1_b to bm_6_b and mc_1_b to mc_6_b to the five columns above, 17 in all.
    for (const char *kind : {"bm", "mc"})
        for (int k = 1; k <= deepestLevel; ++k)
            columns << QStringLiteral("%1_%2_b").arg(QLatin1String(kind)).arg(k);
    Vel::SqlQuery q(m_connection);
    // Column names double as parameter names: b_id and mc_a become :b_id,:mc_a. The first colon
    // stands in the text, the others come from the join.
    q.setSql(QStringLiteral("insert into %1(%2)\nvalues (:%3)")
                 .arg(m_tree->categoryTable(), columns.join(u','), columns.join(QStringLiteral(",:"))));
    for (const QString &column : std::as_const(columns))
        q.paramByName(column).setValue(values.value(column));
    q.execSql();
}

void CategoryCommands::EditCategory()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    const int level = CategoryTree::level(node);
    if (!node || level == 0 || !mayWrite())
        return;
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select bm_b from %1 where b_id=:b_id").arg(m_tree->categoryTable()));
    q.paramByName(QStringLiteral("b_id")).setString(CategoryTree::categoryId(node));
    q.open();
    TCategoryFrm dialog(m_tree);
    dialog.setCategory(q.fieldByName(QStringLiteral("bm_b")).asString(), node->text(0));
    // At level 1 only the root is above, so there is no parent to show.
    if (level > 1)
        dialog.setParentCategory(CategoryTree::categoryId(node->parent()),
                                 CategoryTree::CategoryPath(node, level - 1, PathKind::Text));
    if (DialogService::exec(&dialog) == QDialog::Accepted)
        UpdateCategory(node, dialog);
}

void CategoryCommands::UpdateCategory(QTreeWidgetItem *node, const TCategoryFrm &dialog)
{
    const int level = CategoryTree::level(node);
    const QString id = CategoryTree::categoryId(node);
    const QString oldPath = CategoryTree::CategoryPath(node, level, PathKind::Text);
    // For a category B under A that is renamed to C, the path up to the level above is A and the
    // new path A_C.
    const QString newPath = joined(CategoryTree::CategoryPath(node, level - 1, PathKind::Text), dialog.name());
    const QString table = m_tree->categoryTable();

    Vel::SqlQuery own(m_connection);
    own.setSql(QStringLiteral("update %1 set mc_b=:mc_b,mc_a=:mc_a\nwhere b_id=:b_id").arg(table));
    own.paramByName(QStringLiteral("mc_b")).setString(dialog.name());
    own.paramByName(QStringLiteral("mc_a")).setString(newPath);
    own.paramByName(QStringLiteral("b_id")).setString(id);

    // Descendants: only the leading path of their path names changes.
    Vel::SqlQuery descendants(m_connection);
    // Renaming the top category A to X: the old path has 1 character, so rest and leading are both
    // 2. For the child path A_B the first 2 characters are A_, which matches, and the text from
    // position 2 is _B, which gives X_B. Comparing with the underscore included keeps a path such
    // as AB_C from matching.
    descendants.setSql(QStringLiteral("update %1 set mc_a=CAST(:newpath AS text) || SUBSTR(mc_a, :rest)"
                                      " where js>:js and %2 and SUBSTR(mc_a, 1, :leading)=:oldpath")
                           .arg(table, TextMatch::like(QStringLiteral("b_id"), QStringLiteral("prefix"))));
    descendants.paramByName(QStringLiteral("newpath")).setString(newPath);
    descendants.paramByName(QStringLiteral("rest")).setInteger(characters(oldPath) + 1);
    descendants.paramByName(QStringLiteral("js")).setInteger(level);
    descendants.paramByName(QStringLiteral("prefix")).setString(CategoryTree::childPattern(id));
    descendants.paramByName(QStringLiteral("leading")).setInteger(characters(oldPath) + 1);
    descendants.paramByName(QStringLiteral("oldpath")).setString(oldPath + u'_');

    // Both updates stand or fall together; otherwise descendants could keep a path through a name
    // that is no longer there.
    m_connection->beginTransaction();
    try {
        own.execSql();
        descendants.execSql();
        m_connection->commit();
    } catch (...) {
        m_connection->rollback();
        throw;
    }
    // Set after the commit, so the node keeps its old name when an update throws.
    node->setText(0, dialog.name());
}

bool CategoryCommands::hasStoredChildren(QTreeWidgetItem *node)
{
    // B_ID serves twice here, as the column searched and as the name of the parameter that takes
    // the pattern.
    return anyRow(QStringLiteral("select B_ID from %1 where js>:js and %2")
                      .arg(m_tree->categoryTable(), TextMatch::like(QStringLiteral("B_ID"), QStringLiteral("B_ID"))),
                  {{QStringLiteral("js"), CategoryTree::level(node)},
                   {QStringLiteral("B_ID"), CategoryTree::childPattern(CategoryTree::categoryId(node))}});
}

bool CategoryCommands::hasRecords(const QString &id)
{
    // Finds only records filed directly under this id; that is enough for DeleteCategory, which
    // has ruled out children before it asks.
    return anyRow(QStringLiteral("select B_ID from %1 where B_cateID=:B_cateID").arg(m_recordTable),
                  {{QStringLiteral("B_cateID"), id}});
}

void CategoryCommands::DeleteCategory()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || CategoryTree::level(node) == 0 || !mayWrite())
        return;
    const QString id = CategoryTree::categoryId(node);
    // The tree can be older than the table, so a node that looks childless is also checked against
    // the stored rows.
    if (node->childCount() > 0 || hasStoredChildren(node)) {
        DialogService::confirm(QStringLiteral("请先删除子类!"), m_tree);
        return;
    }
    if (hasRecords(id)) {
        DialogService::confirm(QStringLiteral("请先删除该类下的数据!"), m_tree);
        return;
    }
    if (DialogService::message(DialogService::Kind::Confirmation, QStringLiteral("您确认要删除吗？"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton, m_tree)
        != QMessageBox::Yes)
        return;
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("delete from %1 where b_id=:b_id").arg(m_tree->categoryTable()));
    q.paramByName(QStringLiteral("b_id")).setString(id);
    q.execSql();
    // Deleting the item also takes it out of the widget; a failed statement above leaves it in
    // place.
    delete node;
}
