/*
 * Shows a category table as a tree and reads its rows level by level. LoadCategoryTree builds the
 * root and the first level; choosing or expanding a node then runs LoadChildCategories, which adds
 * the next level through addRows and appendNode. A mark on the node under LoadedRole stops a
 * second read from doubling the children. setSource has to come first, since it supplies the
 * connection and the table name for the statements.
 */
#include "CategoryTree.h"

#include <framework/data/TextMatch.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/Application.h>

#include <QApplication>
#include <QStyle>

namespace {

// LoadedRole is set once a node's children stand in the tree; where it was never set it reads as
// false, so the node counts as not yet read.
enum Role { IdRole = Qt::UserRole, LoadedRole };

const QString flatTable = QStringLiteral("B_OTHER_BMFL");

} // namespace

CategoryTree::CategoryTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A category shows an open folder while it is selected.
    m_categoryIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (const QSize &size : open.availableSizes())
        m_categoryIcon.addPixmap(open.pixmap(size), QIcon::Selected);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onCurrentChanged(current); });
    // Opening a node by its arrow does not make it current, so this path loads the children too.
    // The error is shown here, as an exception must not leave a slot and pass through Qt's event
    // loop.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        try {
            LoadChildCategories(node);
        } catch (const std::exception &e) {
            Vel::Application::showException(e);
        }
    });
}

void CategoryTree::setSource(Vel::SqlConnection *connection, const QString &categoryTable)
{
    m_connection = connection;
    m_table = connection->checkedTable(categoryTable);
    // Kept beside m_table because that one is quoted and would not match in isFlat.
    m_name = categoryTable.trimmed();
}

bool CategoryTree::isFlat() const
{
    return m_name.toUpper() == flatTable;
}

QString CategoryTree::childPattern(const QString &id)
{
    return TextMatch::literal(id + u'_') + u'%';
}

void CategoryTree::LoadCategoryTree()
{
    clear();
    auto *top = new QTreeWidgetItem(this, {QStringLiteral("所有类别")});
    top->setData(0, IdRole, QString());
    top->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    if (isFlat())
        addRows(top, QStringLiteral("select * from %1").arg(m_table), {});
    else
        addRows(top, QStringLiteral("select * from %1 where js=1").arg(m_table), {});
    top->setData(0, LoadedRole, true);
    top->setExpanded(true);
}

void CategoryTree::LoadChildCategories(QTreeWidgetItem *node)
{
    // LoadCategoryTree has already filled the root, and flat rows have no children.
    if (isFlat() || level(node) == 0 || node->data(0, LoadedRole).toBool())
        return;
    // The id pattern alone would also match deeper descendants, so js limits the result to the
    // next level: a node at level 2 asks for js=3.
    addRows(node, QStringLiteral("select * from %1 where js=:js and %2").arg(m_table, TextMatch::like(QStringLiteral("B_ID"), QStringLiteral("B_ID"))),
            {{QStringLiteral("js"), level(node) + 1}, {QStringLiteral("B_ID"), childPattern(categoryId(node))}});
    const bool found = node->childCount() > 0;
    // With no rows the mark stays false, so the next selection asks the database again, and the
    // arrow that appendNode put there goes away.
    node->setData(0, LoadedRole, found);
    node->setChildIndicatorPolicy(found ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                        : QTreeWidgetItem::DontShowIndicator);
}

void CategoryTree::addRows(QTreeWidgetItem *parent, const QString &sql, const QVariantMap &params)
{
    Vel::SqlQuery q(m_connection);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    for (q.first(); !q.eof(); q.next())
        appendNode(parent, q.fieldByName(QStringLiteral("b_id")).asString(),
                   q.fieldByName(QStringLiteral("mc_b")).asString());
}

QTreeWidgetItem *CategoryTree::addCategory(QTreeWidgetItem *parent, const QString &id, const QString &name)
{
    // The stored children first, or a later read would add this one twice;
    // that read may bring the new row itself.
    LoadChildCategories(parent);
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < parent->childCount() && !node; ++i) {
        if (categoryId(parent->child(i)) == id)
            node = parent->child(i);
    }
    if (!node)
        node = appendNode(parent, id, name);
    // Set before setExpanded, whose itemExpanded signal leads back into LoadChildCategories; for a
    // parent without stored children that read would run again and could add the new category
    // twice.
    parent->setData(0, LoadedRole, true);
    parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    parent->setExpanded(true);
    return node;
}

QTreeWidgetItem *CategoryTree::appendNode(QTreeWidgetItem *parent, const QString &id, const QString &name)
{
    auto *node = new QTreeWidgetItem(parent, {name});
    node->setData(0, IdRole, id);
    node->setIcon(0, m_categoryIcon);
    // The arrow is forced on because the children are not read yet and Qt would otherwise show
    // none.
    if (!isFlat())
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

QString CategoryTree::categoryId(const QTreeWidgetItem *node)
{
    return node ? node->data(0, IdRole).toString() : QString();
}

int CategoryTree::level(const QTreeWidgetItem *node)
{
    int depth = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++depth;
    return depth;
}

// For a node C below B below A, level 2 gives "A_B" as Text and B's id as Id. The root's caption
// stays out of the path.
QString CategoryTree::CategoryPath(const QTreeWidgetItem *node, int level, PathKind kind)
{
    if (!node || CategoryTree::level(node) < level || level < 1)
        return {};
    QStringList names;
    const QTreeWidgetItem *ancestor = node;
    while (CategoryTree::level(ancestor) > level)
        ancestor = ancestor->parent();
    if (kind == PathKind::Id)
        return categoryId(ancestor);
    for (const QTreeWidgetItem *p = ancestor; p->parent(); p = p->parent())
        names.prepend(p->text(0));
    return names.join(u'_');
}

QString CategoryTree::selectedCategoryId() const
{
    return categoryId(currentItem());
}

void CategoryTree::reselect()
{
    onCurrentChanged(currentItem());
}

// The signal goes out after the read, and also when the read failed or node is null, so receivers
// must cope with both.
void CategoryTree::onCurrentChanged(QTreeWidgetItem *node)
{
    try {
        if (node && level(node) > 0) {
            LoadChildCategories(node);
            node->setExpanded(node->childCount() > 0);
        }
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
    emit categoryChanged(node);
}
