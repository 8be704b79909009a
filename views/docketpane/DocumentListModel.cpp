#include "DocumentListModel.h"

#include <platform/ColorCombo.h>

#include <QColor>

DocumentListModel::DocumentListModel(QObject *parent)
    : ListGridModel(QByteArray(), parent)
{
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid())
        return rowColor(ListGridModel::data(this->index(index.row(), 0), Qt::DisplayRole).toString());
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
