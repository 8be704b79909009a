#pragma once

#include <QIcon>
#include <QTreeWidget>

namespace Vel {
class SqlConnection;
}

// The tree of a "_bmfl" category table: the root "所有类别" with the empty
// id, then up to six levels loaded one level at a time as nodes are chosen.
// The flat category table b_other_bmfl shows every row under the root.
//
// Reads through the connection it is given, which must outlive the tree.
class CategoryTree : public QTreeWidget
{
    Q_OBJECT

public:
    enum class PathKind { Text, Id };

    explicit CategoryTree(QWidget *parent = nullptr);

    // The table name is checked against the catalogue; throws Vel::DatabaseError.
    void setSource(Vel::SqlConnection *connection, const QString &categoryTable);
    // The category table as a checked identifier for statements.
    QString categoryTable() const { return m_table; }
    bool isFlat() const;

    // Clears the tree and builds the root and the first level.
    void LoadCategoryTree();
    // Reads the children of a node once; a node that had none is read again.
    void LoadChildCategories(QTreeWidgetItem *node);
    // A new category under parent, after the stored ones.
    QTreeWidgetItem *addCategory(QTreeWidgetItem *parent, const QString &id, const QString &name);

    QTreeWidgetItem *root() const { return topLevelItem(0); }
    static QString categoryId(const QTreeWidgetItem *node);
    // The root has level 0, a category its js.
    static int level(const QTreeWidgetItem *node);
    // The LIKE pattern (TextMatch::like) of every category below the one
    // with this id: its id and "_" taken literally, then anything; so the
    // children of A1 are never those of A10 or of A_1.
    static QString childPattern(const QString &id);
    // The names (Text) of levels 1..level joined by "_", or the id (Id) of the
    // node's ancestor at that level; empty when the node lies above it.
    static QString CategoryPath(const QTreeWidgetItem *node, int level, PathKind kind);

    // The id of the current node; empty for the root or no node.
    QString selectedCategoryId() const;
    // Handles the current node again as if it had just been chosen.
    void reselect();

signals:
    // The current node changed; its children are loaded by then.
    void categoryChanged(QTreeWidgetItem *node);

private:
    void onCurrentChanged(QTreeWidgetItem *node);
    QTreeWidgetItem *appendNode(QTreeWidgetItem *parent, const QString &id, const QString &name);
    void addRows(QTreeWidgetItem *parent, const QString &sql, const QVariantMap &params);

    Vel::SqlConnection *m_connection = nullptr;
    QIcon m_categoryIcon;
    QString m_table; // checked and quoted
    QString m_name;  // as the caller named it
};
