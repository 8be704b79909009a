/*
 * Keeps a column's settings and passes them on to the grid: what affects drawing is announced
 * through the model, while width, visibility and place go to the horizontal header. Both ways
 * address the column by index(), looked up afresh in the model's list at each call, so a column
 * must be in that list before its setters can take effect.
 */
#include "TreeListColumn.h"

#include "TreeList.h"
#include "TreeListModel.h"
#include <platform/values/NumberText.h>

#include <QHeaderView>

namespace Vel {

TreeListColumn::TreeListColumn(const QString &name, TreeList *grid)
    : QObject(grid)
    , m_grid(grid)
{
    setObjectName(name);
}

int TreeListColumn::index() const
{
    return static_cast<TreeListModel *>(m_grid->model())->columns().indexOf(const_cast<TreeListColumn *>(this));
}

void TreeListColumn::changed()
{
    static_cast<TreeListModel *>(m_grid->model())->columnChanged(index());
}

void TreeListColumn::setCaption(const QString &caption)
{
    m_caption = caption;
    changed();
}

void TreeListColumn::setKind(Kind kind)
{
    m_kind = kind;
    changed();
}

int TreeListColumn::width() const
{
    return m_width;
}

void TreeListColumn::setWidth(int width)
{
    m_width = width;
    m_grid->horizontalHeader()->resizeSection(index(), width);
}

bool TreeListColumn::isVisible() const
{
    return !m_grid->isColumnHidden(index());
}

void TreeListColumn::setVisible(bool visible)
{
    m_grid->setColumnHidden(index(), !visible);
    // Showing the column again puts back the width kept in m_width, including one set while it was
    // hidden.
    if (visible)
        m_grid->horizontalHeader()->resizeSection(index(), m_width);
}

int TreeListColumn::displayPosition() const
{
    return m_grid->horizontalHeader()->visualIndex(index());
}

void TreeListColumn::setDisplayPosition(int position)
{
    QHeaderView *header = m_grid->horizontalHeader();
    // With five columns, position 9 becomes 4 and -2 becomes 0.
    header->moveSection(displayPosition(), std::clamp(position, 0, header->count() - 1));
}

void TreeListColumn::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    changed();
}

void TreeListColumn::setColor(const QColor &color)
{
    m_color = color;
    changed();
}

void TreeListColumn::setPickItems(const QStringList &items)
{
    // No changed() is needed: the delegate reads the items when it creates an editor, and cells do
    // not draw them.
    m_pickItems = items;
}

void TreeListColumn::setPickListOnly(bool listOnly)
{
    m_pickListOnly = listOnly;
}

void TreeListColumn::setNumber(bool number)
{
    m_number = number;
    changed();
}

void TreeListColumn::setDecimals(int decimals)
{
    m_decimals = decimals;
    m_number = true;
    changed();
}

QString TreeListColumn::shownText(const QString &cell) const
{
    return m_number ? NumberText::shown(cell, m_decimals) : cell;
}

bool TreeListColumn::isCheckedText(const QString &text)
{
    // Exact texts only: an empty cell or "true" is unchecked.
    return text == QLatin1String("1") || text == QLatin1String("-1");
}

} // namespace Vel
