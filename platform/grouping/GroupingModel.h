#pragma once

#include <platform/core/PlatformExport.h>
#include <platform/values/DecimalSum.h>

#include <QAbstractProxyModel>
#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

namespace Vel {

// The rows of a flat table model grouped by some of its columns, as a tree:
// each group is a row with its subgroups or its data rows below it and a
// footer row last that holds the group's sums of the summed columns ("0.00").
// Without group columns the rows stay flat. Values are compared and summed
// as the source gives them for Qt::EditRole (its display text when it gives
// none): texts without regard to case, numbers as numbers, sums exactly in
// decimal. Sums are worked out when a footer is first shown, from the rows
// the source holds. Sorting orders the data rows within their groups; by a
// group column it orders that level's groups.
class VELMORA_PLATFORM_EXPORT GroupingModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    enum class RowKind { Data, Group, Footer };
    // data() of this role tells a row's kind (an int of RowKind).
    static constexpr int RowKindRole = Qt::UserRole + 0x4701;

    explicit GroupingModel(QObject *parent = nullptr);
    ~GroupingModel() override;

    void setSourceModel(QAbstractItemModel *source) override;

    // Source columns the rows are grouped by, outermost first.
    void setGroupColumns(const QList<int> &columns);
    QList<int> groupColumns() const { return m_groupColumns; }
    // Groups by the column too, at the position (the innermost level when
    // position is out of range); a column already grouped moves there.
    void groupBy(int column, int position = -1);
    void ungroup(int column);

    void setSummedColumns(const QList<int> &columns);
    QList<int> summedColumns() const { return m_summedColumns; }
    // The sum of a summed column over every row, "0.00"; empty for others.
    QString totalText(int column) const;

    RowKind rowKind(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    QModelIndex buddy(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QItemSelection mapSelectionToSource(const QItemSelection &selection) const override;
    QItemSelection mapSelectionFromSource(const QItemSelection &selection) const override;
    // Column -1 goes back to the source's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The group columns changed (the rows were regrouped).
    void groupingChanged();

private:
    struct Group;

    void sourceAboutToChange();
    void sourceChanged();
    void rebuild();
    void build();
    std::vector<int> ranks(int column, int &rankCount) const;
    void order();
    void order(Group *group, int level, const std::vector<int> &rank);
    void renumber(Group *group);
    QVariant value(int sourceRow, int column) const;
    Group *groupOf(const QModelIndex &index) const;
    const std::vector<DecimalSum> &sums(Group *group) const;

    // The source as a plain read: rows ask for it many times in a layout.
    QPointer<QAbstractItemModel> m_source;
    QList<int> m_groupColumns;
    QList<int> m_summedColumns;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::unique_ptr<Group> m_root;
    // Per source row: its group and its place among that group's rows.
    std::vector<Group *> m_groupOfRow;
    std::vector<int> m_placeOfRow;
    QList<QMetaObject::Connection> m_sourceConnections;
    int m_sourceChanging = 0;
};

} // namespace Vel
