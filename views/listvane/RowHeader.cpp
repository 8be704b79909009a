#include "RowHeader.h"

RowHeader::RowHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // As the table view's own row header: a click selects the row.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize RowHeader::sizeHint() const
{
    const int rows = count();
    if (rows == 0)
        return QHeaderView::sizeHint();
    const qsizetype digits = QString::number(rows).size();
    if (digits != m_digits) {
        m_hint = sectionSizeFromContents(logicalIndex(rows - 1));
        m_digits = digits;
    }
    return m_hint;
}
