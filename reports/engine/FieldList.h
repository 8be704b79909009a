#pragma once

#include "ReportsExport.h"

#include <QMap>
#include <QTreeWidget>

namespace Rpt {

// The fields of the bound data sets, grouped by data set. Dragging or
// double-clicking a field hands over its reference: [Set."field"].
class VELMORA_REPORTS_EXPORT FieldList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit FieldList(QWidget *parent = nullptr);

    void setFields(const QMap<QString, QStringList> &fields);
    static QString reference(const QString &dataSet, const QString &field);

signals:
    void fieldChosen(const QString &reference);

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
};

} // namespace Rpt
