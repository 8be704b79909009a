#include "DocumentListModel.h"

#include <platform/widgets/ColorCombo.h>

DocumentListModel::DocumentListModel(QObject *parent)
    : ListGridModel(QByteArray(), parent)
{
    // Connected before any view, so a view redrawing after a new listing or
    // a sort never meets the colours of the rows before. Rows are otherwise
    // only added at the end, which leaves the held colours right.
    connect(this, &QAbstractItemModel::modelReset, this, &DocumentListModel::forgetColors);
    connect(this, &QAbstractItemModel::layoutChanged, this, &DocumentListModel::forgetColors);
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid())
        return colorOfRow(index.row());
    return ListGridModel::data(index, role);
}

Qt::ItemFlags DocumentListModel::flags(const QModelIndex &index) const
{
    // Documents are not dragged anywhere.
    return ListGridModel::flags(index) & ~Qt::ItemIsDragEnabled;
}

QColor DocumentListModel::rowColor(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return Vel::ColorCombo::colorOf(ok && value > 0 && value <= 0xFFFFFF ? value : 0);
}

QVariant DocumentListModel::colorOfRow(int row) const
{
    if (row == m_lastRow)
        return m_lastColor;
    const int rows = rowCount();
    if (row >= rows)
        return rowColor(QString());
    if (m_rowColors.size() < std::size_t(rows))
        m_rowColors.resize(rows, 0);
    QRgb &rgb = m_rowColors[row];
    if (rgb == 0)
        rgb = rowColor(ListGridModel::data(index(row, 0), Qt::DisplayRole).toString()).rgb();
    m_lastRow = row;
    m_lastColor = QColor::fromRgb(rgb);
    return m_lastColor;
}

void DocumentListModel::forgetColors()
{
    m_rowColors.clear();
    m_lastRow = -1;
}
