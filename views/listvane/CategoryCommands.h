#pragma once

#include <QString>

class CategoryTree;
class QTreeWidgetItem;
class TCategoryFrm;

namespace Vel {
class SqlConnection;
}

// Adding, renaming and deleting the categories of a list window's tree, on
// the window's own connection. Database errors are thrown to the caller.
class CategoryCommands
{
public:
    CategoryCommands(CategoryTree *tree, Vel::SqlConnection *connection, const QString &recordTable);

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

    CategoryTree *m_tree;
    Vel::SqlConnection *m_connection;
    QString m_recordTable;
};
