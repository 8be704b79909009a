/*
 * Shows data sets as top-level rows with their fields beneath them. setFields() stores the
 * finished reference on each field row, and both ways out, the fieldChosen signal on double-click
 * and the plain text of a drag, read it from there.
 */
#include "FieldList.h"

#include <QMimeData>

namespace Rpt {

namespace {
constexpr int referenceRole = Qt::UserRole + 1;
}

FieldList::FieldList(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString ref = item->data(0, referenceRole).toString();
        if (!ref.isEmpty())
            emit fieldChosen(ref);
    });
}

QString FieldList::reference(const QString &dataSet, const QString &field)
{
    // Master and b_name give [Master."b_name"]. The two-argument arg() substitutes in one pass, so
    // a %2 inside a data set name is not replaced.
    return QStringLiteral("[%1.\"%2\"]").arg(dataSet, field);
}

void FieldList::setFields(const QMap<QString, QStringList> &fields)
{
    clear();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        auto *set = new QTreeWidgetItem(this, {it.key()});
        // Neither selectable nor draggable, so a drag can only start from a field row.
        set->setFlags(Qt::ItemIsEnabled);
        for (const QString &field : it.value()) {
            auto *item = new QTreeWidgetItem(set, {field});
            item->setData(0, referenceRole, reference(it.key(), field));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    expandAll();
}

QMimeData *FieldList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // The caller takes ownership. Only the first item's reference is handed over.
    auto *data = new QMimeData;
    if (!items.isEmpty())
        data->setText(items.first()->data(0, referenceRole).toString());
    return data;
}

} // namespace Rpt
