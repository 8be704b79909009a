// platform/grouping: rows grouped by the columns dragged to the group panel, with sums per group.
#pragma once

#include <platform/core/PlatformExport.h>

#include <QPoint>
#include <QTreeView>

class QMimeData;

namespace Vel {

class GroupingModel;

// A read-only grid whose rows the user groups: a column header dragged onto
// the grid's GroupPanel (or its header menu's "按此列分组") groups the rows
// by that column; its box dragged from the panel back onto the header (or
// "取消分组" on the panel) ungroups it.
// Groups show expanded, each with its footer of sums; clicking a header
// sorts within the groups.
class VELMORA_PLATFORM_EXPORT GroupingView : public QTreeView
{
    Q_OBJECT
    // The field that names a row (the grid's key field).
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField)

public:
    explicit GroupingView(QWidget *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source);
    GroupingModel *groupingModel() const { return m_model; }

    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &field) { m_keyField = field; }

    // A column dragged between the header and the group panel.
    static QMimeData *columnMime(int column, bool fromPanel);
    // The column a drag carries, -1 when it carries none from that side.
    static int draggedColumn(const QMimeData *mime, bool fromPanel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void regrouped();
    void spanGroups(const QModelIndex &parent);
    void headerMenu(const QPoint &pos);
    void dragOutOfHeader();

    GroupingModel *m_model;
    QString m_keyField;
    int m_pressedSection = -1;
    QPoint m_pressPos;
};

} // namespace Vel
