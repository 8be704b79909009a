/*
 * Presents a flat table model as a tree: one level of group rows per grouped column, the source
 * rows under the innermost groups, and a footer row with sums closing each group. build() makes
 * the tree of Group nodes from per-column ranks; order() sorts and numbers it. An index carries
 * the Group that contains its row as internal pointer, so it is valid only as long as the tree.
 * Rebuilding is therefore wrapped in a model reset, while sort() keeps the nodes and moves
 * persistent indexes along. Changed source rows, columns or values lead to a full rebuild, which
 * also drops the cached sums.
 */
#include "GroupingModel.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QItemSelection>

#include <algorithm>

namespace Vel {

// A node of the tree. It holds either subgroups or source rows, not both; with a grouping the rows
// are in the innermost groups, without one in the root.
struct GroupingModel::Group
{
    Group *parent = nullptr;
    int row = 0;         // place among the parent's rows
    int column = -1;     // source column of this level
    int firstRow = -1;   // a source row of the group, for its caption
    int rank = 0;        // place of its value among the level's values
    std::vector<std::unique_ptr<Group>> groups; // subgroups, or else
    std::vector<int> rows;                      // source rows
    // Filled by sums() on first request, one entry per summed column in the order of
    // m_summedColumns; valid only when summed is set.
    mutable std::vector<DecimalSum> sums;
    mutable bool summed = false;

    // The extra row is the footer, always the last: a group of 3 source rows has size 4 and its
    // footer in row 3. The root has no parent and no footer.
    int size() const { return int(groups.size() + rows.size()) + (parent ? 1 : 0); }
};

namespace {

// Keys: NULL first, texts (case-folded beforehand), numbers and dates by
// value.
int compareKeys(const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull();
    const bool bNull = b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(*static_cast<const QString *>(a.constData()),
                                *static_cast<const QString *>(b.constData()));
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    // Values without an order between their types are compared by text, so that a column of mixed
    // types still gets an order.
    return QString::compare(a.toString().toCaseFolded(), b.toString().toCaseFolded());
}

// Orders row numbers by their ranks, keeping the present order of equal
// ones (a counting sort: ranks are small and dense).
void sortByRank(std::vector<int> &rows, const std::vector<int> &rank, int rankCount)
{
    // start[k] becomes the first place for rank k. Rows 0, 1, 2 with ranks 1, 0, 1 give the starts
    // 0, 1, 3 and the order 1, 0, 2; rows 0 and 2 keep their sequence.
    std::vector<int> start(rankCount + 1, 0);
    for (int r : rows)
        ++start[rank[r] + 1];
    for (int k = 0; k < rankCount; ++k)
        start[k + 1] += start[k];
    std::vector<int> sorted(rows.size());
    for (int r : rows)
        sorted[start[rank[r]]++] = r;
    rows.swap(sorted);
}

} // namespace

GroupingModel::GroupingModel(QObject *parent)
    : QAbstractProxyModel(parent)
    , m_root(std::make_unique<Group>())
{
}

GroupingModel::~GroupingModel() = default;

void GroupingModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    // The former source must no longer trigger rebuilds once another one is stored.
    for (const QMetaObject::Connection &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    m_source = source;
    if (source) {
        using M = QAbstractItemModel;
        // The structural signals below are passed on as a reset rather than row by row, since a
        // single source row can create or remove groups on several levels.
        const auto before = [this] { sourceAboutToChange(); };
        const auto after = [this] { sourceChanged(); };
        m_sourceConnections << connect(source, &M::modelAboutToBeReset, this, before)
                            << connect(source, &M::modelReset, this, after)
                            << connect(source, &M::layoutAboutToBeChanged, this, before)
                            << connect(source, &M::layoutChanged, this, after)
                            << connect(source, &M::rowsAboutToBeInserted, this, before)
                            << connect(source, &M::rowsInserted, this, after)
                            << connect(source, &M::rowsAboutToBeRemoved, this, before)
                            << connect(source, &M::rowsRemoved, this, after)
                            << connect(source, &M::columnsAboutToBeInserted, this, before)
                            << connect(source, &M::columnsInserted, this, after)
                            << connect(source, &M::columnsAboutToBeRemoved, this, before)
                            << connect(source, &M::columnsRemoved, this, after);
        m_sourceConnections << connect(source, &M::dataChanged, this, [this] {
            // A changed value may move a row to another group.
            rebuild();
        });
        m_sourceConnections << connect(source, &M::headerDataChanged, this, &GroupingModel::headerDataChanged);
    }
    build();
    endResetModel();
}

void GroupingModel::sourceAboutToChange()
{
    // Source changes can be nested; only the outermost one begins the reset, and sourceChanged()
    // ends it when the count is back to 0.
    if (m_sourceChanging++ == 0)
        beginResetModel();
}

void GroupingModel::sourceChanged()
{
    // An end signal that had no beginning is ignored, so that endResetModel() is not called
    // without its counterpart.
    if (m_sourceChanging == 0 || --m_sourceChanging > 0)
        return;
    build();
    endResetModel();
}

void GroupingModel::rebuild()
{
    beginResetModel();
    build();
    endResetModel();
}

void GroupingModel::setGroupColumns(const QList<int> &columns)
{
    // Negative and repeated columns are left out, the first occurrence counting: 2, -1, 2, 0
    // becomes 2, 0. An unchanged list causes neither a reset nor a signal.
    QList<int> unique;
    for (int c : columns)
        if (c >= 0 && !unique.contains(c))
            unique << c;
    if (unique == m_groupColumns)
        return;
    m_groupColumns = unique;
    // The tree is rebuilt before the signal, so that its receivers already read the new grouping.
    rebuild();
    emit groupingChanged();
}

void GroupingModel::groupBy(int column, int position)
{
    // The position refers to the list as it is now, the column itself included. Moving column 4 of
    // 4, 7, 9 to position 2 first leaves 7, 9, then the position drops to 1 and the result is 7,
    // 4, 9.
    QList<int> columns = m_groupColumns;
    const int was = int(columns.indexOf(column));
    if (was >= 0) {
        columns.removeAt(was);
        if (position > was)
            --position;
    }
    // A position outside the list makes the column the innermost level.
    if (position < 0 || position > columns.size())
        position = int(columns.size());
    columns.insert(position, column);
    setGroupColumns(columns);
}

void GroupingModel::ungroup(int column)
{
    QList<int> columns = m_groupColumns;
    columns.removeAll(column);
    setGroupColumns(columns);
}

void GroupingModel::setSummedColumns(const QList<int> &columns)
{
    m_summedColumns = columns;
    // The cached sums are stored by position in m_summedColumns, so a new list needs new groups
    // without sums.
    rebuild();
}

QString GroupingModel::totalText(int column) const
{
    // The grand total is the root's sum, which has no footer row of its own; a column that is not
    // summed gives an empty text.
    const int k = int(m_summedColumns.indexOf(column));
    return k < 0 ? QString() : sums(m_root.get()).at(k).text(2);
}

QVariant GroupingModel::value(int sourceRow, int column) const
{
    const QModelIndex cell = m_source->index(sourceRow, column);
    QVariant v = m_source->data(cell, Qt::EditRole);
    // The edit value sorts and sums by type; the display value serves only where the source has no
    // edit value. A valid but null edit value is kept and ranks as NULL.
    return v.isValid() ? v : m_source->data(cell, Qt::DisplayRole);
}

// Per source row, the place of its value of the column among the column's
// distinct values in compare order, equal values sharing one; the number of
// places in rankCount. Each distinct value is case-folded and compared once,
// so rows cost a hash look-up each.
std::vector<int> GroupingModel::ranks(int column, int &rankCount) const
{
    // For the rows "b", "A", "a", NULL the keys are "b", "a", "a" and NULL; sorted, they take the
    // places NULL 0, "a" 1 (twice) and "b" 2. The result is 2, 1, 1, 0 with a rankCount of 3.
    const int rows = sourceModel()->rowCount();
    std::vector<int> rank(rows);
    std::vector<QVariant> keys; // distinct values, texts case-folded
    QHash<QString, int> texts;  // a text as given -> its key
    QHash<QString, int> others; // type and text of another value -> its key
    int null = -1;
    for (int r = 0; r < rows; ++r) {
        const QVariant v = value(r, column);
        // The number a new key would get; replaced below when the value was met before.
        int key = int(keys.size());
        if (v.isNull()) {
            if (null < 0) {
                null = key;
                keys.push_back(QVariant());
            }
            key = null;
        } else if (v.typeId() == QMetaType::QString) {
            const QString &text = *static_cast<const QString *>(v.constData());
            const auto found = texts.constFind(text);
            if (found != texts.cend()) {
                key = *found;
            } else {
                // Spellings that differ only in case get separate keys here, with equal folded
                // texts; they meet again in one place below.
                texts.insert(text, key);
                keys.push_back(text.toCaseFolded());
            }
        } else {
            // A value without a text of its own is taken as distinct.
            const QString text = v.toString();
            // The type is part of the id because equal texts can come from different types: an int
            // 1 and a double 1 get two keys, and compareKeys() decides whether they share a place.
            const QString id = text.isEmpty() ? QString() : QString::number(v.typeId()) + u':' + text;
            const auto found = id.isEmpty() ? others.cend() : others.constFind(id);
            if (found != others.cend()) {
                key = *found;
            } else {
                if (!id.isEmpty())
                    others.insert(id, key);
                keys.push_back(v);
            }
        }
        rank[r] = key;
    }
    std::vector<int> byKey(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        byKey[k] = int(k);
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&keys](int a, int b) { return compareKeys(keys[a], keys[b]) < 0; });
    std::vector<int> place(keys.size());
    rankCount = 0;
    for (std::size_t i = 0; i < byKey.size(); ++i) {
        // The place advances only where the neighbour in sorted order differs, which keeps the
        // ranks dense, as sortByRank() needs them for its table.
        if (i > 0 && compareKeys(keys[byKey[i - 1]], keys[byKey[i]]) != 0)
            ++rankCount;
        place[byKey[i]] = rankCount;
    }
    // Up to here rankCount is the last place used; the count is one more, or 0 for a source
    // without rows.
    if (!byKey.empty())
        ++rankCount;
    for (int &r : rank)
        r = place[r];
    return rank;
}

// Makes the tree from nothing; the callers have to wrap it in a model reset, because the nodes
// that existing indexes point to are destroyed here.
void GroupingModel::build()
{
    m_root = std::make_unique<Group>();
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    const int columns = sourceModel() ? sourceModel()->columnCount() : 0;
    // Grouped columns the source does not have are forgotten, without a source all of them. Only
    // the surrounding reset tells of it, groupingChanged is not emitted.
    m_groupColumns.removeIf([columns](int c) { return c >= columns; });
    std::vector<int> sorted(rows);
    for (int r = 0; r < rows; ++r)
        sorted[r] = r;

    if (m_groupColumns.isEmpty()) {
        m_root->rows = std::move(sorted);
    } else {
        const int levels = int(m_groupColumns.size());
        std::vector<std::vector<int>> rank(levels);
        std::vector<int> rankCount(levels);
        for (int level = 0; level < levels; ++level)
            rank[level] = ranks(m_groupColumns.at(level), rankCount[level]);
        // Innermost level first: each pass keeps the order of the one before.
        for (int level = levels - 1; level >= 0; --level)
            sortByRank(sorted, rank[level], rankCount[level]);
        // open[level + 1] is the group of that level now being filled, open[0] the root. In the
        // order 2, 1, 0 from above, row 2 opens both levels, row 1 differs from it only inside and
        // opens a new inner group, and row 0 opens both again.
        std::vector<Group *> open(levels + 1, nullptr);
        open[0] = m_root.get();
        int previous = -1;
        for (int r : sorted) {
            int from = 0;
            if (previous >= 0) {
                // Finds the outermost level where the row differs from the one before; from there
                // inwards new groups are needed. If no level differs, the row joins the open
                // group.
                while (from < levels && rank[from][previous] == rank[from][r])
                    ++from;
            }
            for (int level = from; level < levels; ++level) {
                Group *parent = open[level];
                auto group = std::make_unique<Group>();
                group->parent = parent;
                group->row = int(parent->groups.size());
                group->column = m_groupColumns.at(level);
                group->firstRow = r;
                group->rank = rank[level][r];
                open[level + 1] = group.get();
                parent->groups.push_back(std::move(group));
            }
            open[levels]->rows.push_back(r);
            previous = r;
        }
    }
    // renumber() writes into both tables by source row, so they need their full size before
    // order() runs.
    m_groupOfRow.assign(rows, nullptr);
    m_placeOfRow.assign(rows, 0);
    order();
}

// Puts every group's rows in the current sort order and numbers them.
void GroupingModel::order()
{
    // Stays empty without a usable sort column, which the recursion takes as source order.
    std::vector<int> rank;
    if (m_sortColumn >= 0 && sourceModel() && m_sortColumn < sourceModel()->columnCount()) {
        int rankCount = 0;
        rank = ranks(m_sortColumn, rankCount);
    }
    order(m_root.get(), 0, rank);
}

void GroupingModel::order(Group *group, int level, const std::vector<int> &rank)
{
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    if (!group->groups.empty()) {
        // Groups stay ascending by their value; only the level grouped by the sort column itself
        // follows a descending order. Siblings have different ranks, so an unstable sort is
        // enough.
        const bool byThisLevel = level < m_groupColumns.size() && m_groupColumns.at(level) == m_sortColumn;
        std::sort(group->groups.begin(), group->groups.end(), [byThisLevel, descending](const auto &a, const auto &b) {
            return byThisLevel && descending ? a->rank > b->rank : a->rank < b->rank;
        });
        for (auto &sub : group->groups)
            order(sub.get(), level + 1, rank);
    } else if (rank.empty()) {
        // After build() the rows are still in source order and the check spares the sort; after an
        // earlier sort by a column they are not.
        if (!std::is_sorted(group->rows.begin(), group->rows.end()))
            std::sort(group->rows.begin(), group->rows.end());
    } else {
        // Equal rows keep their present sequence, also when descending. Sorting by one column and
        // then by another thus leaves the first as the secondary order, until the next rebuild
        // starts from source order again.
        std::stable_sort(group->rows.begin(), group->rows.end(), [&rank, descending](int a, int b) {
            return descending ? rank[a] > rank[b] : rank[a] < rank[b];
        });
    }
    // Only now are the places of this group's children final; parent() and mapFromSource() rely on
    // these numbers.
    renumber(group);
}

void GroupingModel::renumber(Group *group)
{
    for (std::size_t i = 0; i < group->groups.size(); ++i)
        group->groups[i]->row = int(i);
    for (std::size_t i = 0; i < group->rows.size(); ++i) {
        m_groupOfRow[group->rows[i]] = group;
        m_placeOfRow[group->rows[i]] = int(i);
    }
}

void GroupingModel::sort(int column, Qt::SortOrder order)
{
    // What a persistent index stands for, independent of its row: the group itself for a group
    // row, otherwise the group that contains the row.
    struct Kept
    {
        Group *group;
        int sourceRow; // -1 for a group or footer row
        bool footer;
    };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each index has to be resolved with the old numbering, before order() changes it. The Group
    // pointers stay good, because sorting moves the owning pointers and not the nodes.
    const QModelIndexList before = persistentIndexList();
    QList<Kept> kept;
    for (const QModelIndex &index : before) {
        Group *parent = static_cast<Group *>(index.internalPointer());
        switch (rowKind(index)) {
        case RowKind::Group:
            kept << Kept{parent->groups[index.row()].get(), -1, false};
            break;
        case RowKind::Data:
            kept << Kept{parent, mapToSource(index).row(), false};
            break;
        case RowKind::Footer:
            kept << Kept{parent, -1, true};
            break;
        }
    }
    m_sortColumn = column;
    m_sortOrder = order;
    this->order();
    // Built in step with before, one entry each, as changePersistentIndexList() pairs the two
    // lists by position.
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const Kept &k = kept.at(i);
        const int c = before.at(i).column();
        if (k.sourceRow >= 0)
            after << mapFromSource(sourceModel()->index(k.sourceRow, c));
        else if (k.footer)
            after << createIndex(k.group->size() - 1, c, k.group);
        else
            after << createIndex(k.group->row, c, k.group->parent);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

GroupingModel::Group *GroupingModel::groupOf(const QModelIndex &index) const
{
    // The invalid index stands for the root. Data and footer rows have no group below them and
    // give null, which index() and rowCount() take as childless.
    if (!index.isValid())
        return m_root.get();
    Group *parent = static_cast<Group *>(index.internalPointer());
    return index.row() < int(parent->groups.size()) ? parent->groups[index.row()].get() : nullptr;
}

GroupingModel::RowKind GroupingModel::rowKind(const QModelIndex &index) const
{
    const Group *parent = static_cast<const Group *>(index.internalPointer());
    if (!index.isValid() || !parent)
        return RowKind::Data;
    // The rows below a parent come in a fixed sequence: subgroups, source rows, footer. In a group
    // of 3 source rows, rows 0 to 2 are Data and row 3 is the Footer.
    if (index.row() < int(parent->groups.size()))
        return RowKind::Group;
    if (index.row() < int(parent->groups.size() + parent->rows.size()))
        return RowKind::Data;
    return RowKind::Footer;
}

const std::vector<DecimalSum> &GroupingModel::sums(Group *group) const
{
    // Computed once per group and then kept. An outer group adds up the sums of its subgroups
    // instead of reading their rows again. Sorting leaves the result valid; changed values bring a
    // rebuild with fresh groups.
    if (!group->summed) {
        group->sums.assign(m_summedColumns.size(), DecimalSum());
        for (const auto &sub : group->groups) {
            const std::vector<DecimalSum> &part = sums(sub.get());
            for (std::size_t k = 0; k < part.size(); ++k)
                group->sums[k].add(part[k]);
        }
        for (int r : group->rows)
            for (qsizetype k = 0; k < m_summedColumns.size(); ++k)
                group->sums[k].add(value(r, m_summedColumns.at(k)));
        group->summed = true;
    }
    return group->sums;
}

QModelIndex GroupingModel::index(int row, int column, const QModelIndex &parent) const
{
    Group *group = groupOf(parent);
    if (!group || row < 0 || row >= group->size() || column < 0 || column >= columnCount())
        return {};
    // The pointer is the containing group, not the row's own: parent(), rowKind() and the mappings
    // all start from it.
    return createIndex(row, column, group);
}

QModelIndex GroupingModel::parent(const QModelIndex &child) const
{
    const Group *parent = child.isValid() ? static_cast<const Group *>(child.internalPointer()) : nullptr;
    // Rows directly below the root are top-level, so their parent is the invalid index.
    if (!parent || !parent->parent)
        return {};
    return createIndex(parent->row, 0, parent->parent);
}

QModelIndex GroupingModel::sibling(int row, int column, const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    // Siblings share the containing group, so the parent index need not be worked out first.
    Group *parent = static_cast<Group *>(index.internalPointer());
    if (row < 0 || row >= parent->size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column, parent);
}

QModelIndex GroupingModel::buddy(const QModelIndex &index) const
{
    // The inherited version goes through the source, where group and footer rows have no
    // counterpart; they would lose their index.
    return index;
}

int GroupingModel::rowCount(const QModelIndex &parent) const
{
    // Children hang on column 0 only, matching the parent indexes that parent() creates.
    if (parent.column() > 0)
        return 0;
    const Group *group = groupOf(parent);
    return group ? group->size() : 0;
}

int GroupingModel::columnCount(const QModelIndex &) const
{
    return m_source ? m_source->columnCount() : 0;
}

bool GroupingModel::hasChildren(const QModelIndex &parent) const
{
    // Answered from the tree, since the flat source knows nothing of children below a group row.
    return rowCount(parent) > 0;
}

QVariant GroupingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const RowKind kind = rowKind(index);
    // Answered before the source is asked, so that the role works on all three kinds of rows.
    if (role == RowKindRole)
        return int(kind);
    Group *parent = static_cast<Group *>(index.internalPointer());
    switch (kind) {
    case RowKind::Data:
        return m_source->data(mapToSource(index), role);
    case RowKind::Group: {
        const Group *group = parent->groups[index.row()].get();
        // In every column: the row spans the grid from its first shown one.
        if (role == Qt::DisplayRole) {
            const QString caption = sourceModel()->headerData(group->column, Qt::Horizontal).toString();
            // The text is that of the group's first row as displayed: where values differ only in
            // case, that row's spelling stands for the whole group.
            const QString text = sourceModel()->data(sourceModel()->index(group->firstRow, group->column)).toString();
            return caption + QStringLiteral(" : ") + text;
        }
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    case RowKind::Footer: {
        // The internal pointer of a footer is the group it closes, so sums(parent) is that group's
        // own sum; columns that are not summed stay blank.
        const int k = int(m_summedColumns.indexOf(index.column()));
        if (role == Qt::DisplayRole && k >= 0)
            return sums(parent).at(k).text(2);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::BackgroundRole)
            return QBrush(QColor(0xee, 0xee, 0xee));
        return {};
    }
    }
    return {};
}

QVariant GroupingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns are the same as in the source, so it is asked directly; a detour through a mapped
    // cell of the first row would fail while that row is a group.
    if (orientation == Qt::Horizontal && sourceModel())
        return sourceModel()->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GroupingModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Saying which rows never have children spares the view a look below
    // each of them.
    switch (rowKind(index)) {
    case RowKind::Data:
        return m_source->flags(mapToSource(index)) | Qt::ItemNeverHasChildren;
    case RowKind::Group:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case RowKind::Footer:
        break;
    }
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QModelIndex GroupingModel::mapToSource(const QModelIndex &proxyIndex) const
{
    // Group and footer rows have no source cell and give an invalid index, which callers have to
    // expect.
    if (!proxyIndex.isValid() || rowKind(proxyIndex) != RowKind::Data)
        return {};
    const Group *parent = static_cast<const Group *>(proxyIndex.internalPointer());
    return m_source->index(parent->rows[proxyIndex.row() - parent->groups.size()], proxyIndex.column());
}

QModelIndex GroupingModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    // The tables cover the source rows of the last build(); a row beyond them has no place in the
    // tree yet.
    if (!sourceIndex.isValid() || sourceIndex.row() >= int(m_groupOfRow.size()))
        return {};
    Group *group = m_groupOfRow[sourceIndex.row()];
    return createIndex(int(group->groups.size()) + m_placeOfRow[sourceIndex.row()], sourceIndex.column(), group);
}

QItemSelection GroupingModel::mapSelectionToSource(const QItemSelection &selection) const
{
    QItemSelection mapped;
    // Mapped cell by cell, because rows adjacent in the tree may lie far apart in the source;
    // cells of group rows fall out.
    for (const QModelIndex &index : selection.indexes()) {
        const QModelIndex source = mapToSource(index);
        if (source.isValid())
            mapped.select(source, source);
    }
    return mapped;
}

QItemSelection GroupingModel::mapSelectionFromSource(const QItemSelection &selection) const
{
    QItemSelection mapped;
    // Again single cells: a block of source rows can be spread over several groups, and one range
    // cannot span different parents.
    for (const QModelIndex &index : selection.indexes()) {
        const QModelIndex proxy = mapFromSource(index);
        mapped.select(proxy, proxy);
    }
    return mapped;
}

} // namespace Vel
