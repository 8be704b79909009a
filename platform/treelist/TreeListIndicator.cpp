#include "TreeListIndicator.h"

namespace Vel {

TreeListIndicator::TreeListIndicator(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // As the table view's own row header: a click selects the row.
    setSectionsClickable(true);
    setHighlightSections(true);
    setSectionResizeMode(QHeaderView::Fixed);
}

QSize TreeListIndicator::sizeHint() const
{
    return {minimumWidth(), defaultSectionSize()};
}

} // namespace Vel
