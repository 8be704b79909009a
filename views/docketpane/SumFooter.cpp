/*
 * Paints one line of sums under a table view, each text in the rectangle of its column. The
 * setters only store texts and pending marks; painting reads the column positions from the grid's
 * header each time, so a header or scroll signal need only ask for a repaint. Until a grid is set,
 * just the background is drawn.
 */
#include "SumFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QTableView>

SumFooter::SumFooter(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SumFooter::setGrid(QTableView *grid)
{
    m_grid = grid;
    QHeaderView *header = grid->horizontalHeader();
    const auto follow = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, follow);
    connect(header, &QHeaderView::sectionMoved, this, follow);
    connect(header, &QHeaderView::geometriesChanged, this, follow);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
}

void SumFooter::setSums(const QHash<int, QString> &sums)
{
    m_sums = sums;
    update();
}

void SumFooter::setPending(const QList<int> &columns)
{
    m_pending = columns;
    update();
}

QSize SumFooter::sizeHint() const
{
    // One line of text plus 6 pixels; the fixed vertical policy holds this height, and the width
    // is left to the layout.
    return {0, fontMetrics().height() + 6};
}

void SumFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    painter.fillRect(rect(), option.palette.button());
    if (!m_grid)
        return;
    const QHeaderView *header = m_grid->horizontalHeader();
    // The grid's cells start after its frame and row header.
    const int origin = m_grid->viewport()->mapToGlobal(QPoint()).x() - mapToGlobal(QPoint()).x();
    // Cuts a partly scrolled column at the same edges as the cells above it.
    painter.setClipRect(origin, 0, m_grid->viewport()->width(), height());
    const auto drawCell = [&](int column, const QString &text) {
        if (header->isSectionHidden(column))
            return;
        // The position already counts moved sections and scrolling. With an origin of 30 and a
        // column at -10 the cell starts at 20, and its first 10 pixels are clipped.
        const QRect cell(origin + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
        painter.setPen(option.palette.color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(option.palette.color(QPalette::ButtonText));
        painter.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    };
    for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it)
        drawCell(it.key(), it.value());
    for (int column : std::as_const(m_pending)) {
        // A known sum wins over the mark, so the two never overlap.
        if (!m_sums.contains(column))
            drawCell(column, QStringLiteral("…"));
    }
}
