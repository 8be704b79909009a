#pragma once

#include <QString>

class CategoryTree;
class QTreeWidgetItem;
class TCategoryFrm;

namespace Vel {
class SqlConnection;
}

// Adding, renaming and deleting the categories of a list window's tree, on
// the window's own connection. Each command asks the rights gate first, so
// only a user with "完全" on the module changes its categories, whatever
// the window offered when it opened. Database errors are thrown to the
// caller.
class CategoryCommands
{
public:
    // module: the module the categories belong to, as the rights gate names it.
    CategoryCommands(CategoryTree *tree, Vel::SqlConnection *connection, const QString &recordTable,
                     const QString &module);

    void NewCategory();
    void EditCategory();
    void DeleteCategory();

    bool CategoryExists(const QString &id);

private:
    void InsertCategory(QTreeWidgetItem *parent, const TCategoryFrm &dialog, const QString &id);
    void UpdateCategory(QTreeWidgetItem *node, const TCategoryFrm &dialog);
    bool hasStoredChildren(QTreeWidgetItem *node);
    bool hasRecords(const QString &id);
    bool anyRow(const QString &sql, const QVariantMap &params);
    // False, after telling the user why, when the right is short of "完全".
    bool mayWrite();

    CategoryTree *m_tree;
    Vel::SqlConnection *m_connection;
    QString m_recordTable;
    QString m_module;
};
