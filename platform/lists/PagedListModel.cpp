/*
 * Presents a SELECT as a table whose rows are held in pages of PageRows and read when needed.
 * setQuery() works out the fields and readStart() reads the first page; fetchMore() then reads
 * onward while the count is unknown, and page() fills gaps when a cell is asked for. Pages are
 * found by the sort value and key at the edge of a neighbouring page where there is one, so all
 * reads must share one order with the key as tie-break. Count and sums come from a ListTally in
 * the background, or from scan() on the model's own connection.
 */
#include "PagedListModel.h"

#include "ListCursor.h"
#include "ListStream.h"
#include "ListTally.h"
#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/values/NumberText.h>

#include <QTimer>

#include <algorithm>

namespace Vel {

namespace {

const QString Rows = QStringLiteral("vel_rows");

// The statement as a subquery: a closing ";" would end it early.
QString asSubquery(QString statement)
{
    statement = statement.trimmed();
    while (statement.endsWith(u';'))
        statement = statement.chopped(1).trimmed();
    return statement;
}

} // namespace

PagedListModel::PagedListModel(const QString &keyField, QObject *parent)
    : QAbstractTableModel(parent)
    , m_keyField(keyField)
    , m_streamIdleLimit(ListStream::DefaultIdleLimit)
{
}

PagedListModel::~PagedListModel() = default;

void PagedListModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    // The fields read depend on the columns, so the query is dropped with them and setQuery() has
    // to follow.
    m_columns = columns;
    m_sortColumn = -1;
    m_base.clear();
    resetRows();
    endResetModel();
}

void PagedListModel::clear()
{
    beginResetModel();
    m_base.clear();
    resetRows();
    endResetModel();
    emit countChanged();
}

void PagedListModel::setStreamIdleLimit(std::chrono::milliseconds limit)
{
    m_streamIdleLimit = limit;
    if (m_stream)
        m_stream->setIdleLimit(limit);
}

// Puts the state back to before the first read and must run inside a model reset. An empty m_base
// means no query, whose count is a known 0; otherwise m_total is -1 until the count is found. The
// raised generation makes a count still waiting on a timer give up.
void PagedListModel::resetRows()
{
    ++m_generation;
    if (m_tally)
        m_tally->drop();
    dropPages();
    m_total = m_base.isEmpty() ? 0 : -1;
    m_sums.clear();
    m_sumsKnown = m_base.isEmpty() || m_sumColumns.isEmpty();
    m_rowsShown = 0;
    m_fetchBatch = 1;
}

void PagedListModel::setQuery(SqlConnection *connection, const QString &table, const QString &statement,
                              const QVariantMap &params)
{
    m_connection = connection;
    m_base.clear();
    m_fields.clear();
    m_fieldOfColumn.clear();
    m_numeric.clear();
    m_sumColumns.clear();
    if (!m_query || m_query->connection() != connection) {
        m_stream.reset();
        m_query = std::make_unique<SqlQuery>(connection);
        m_pageCursor = std::make_unique<ListCursor>(connection);
        m_stream = std::make_unique<ListStream>(connection);
        m_stream->setIdleLimit(m_streamIdleLimit);
    }

    // Only the shown columns are read, each checked against the catalogue.
    const QList<ColumnInfo> catalogue = connection->tableColumns(table);
    const auto columnOf = [&](const QString &field) -> const ColumnInfo * {
        for (const ColumnInfo &info : catalogue) {
            if (info.name.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
                return &info;
        }
        return nullptr;
    };
    QStringList selected;
    // The key is field 0, which orderBy(), predicate() and fieldText() rely on. selected holds the
    // lower-case names in step with m_fields, so a column shown twice is read once. With key id
    // and columns Name, ID, Price the fields are id, name, price and m_fieldOfColumn is 1, 0, 2.
    m_fields << connection->checkedColumn(table, m_keyField);
    selected << m_keyField.toLower();
    m_carriedAt = -1;
    if (const ColumnInfo *carried = m_carriedField.isEmpty() ? nullptr : columnOf(m_carriedField)) {
        m_carriedAt = int(m_fields.size());
        m_fields << connection->checkedColumn(table, carried->name);
        selected << carried->name.toLower();
    }
    for (const Column &column : std::as_const(m_columns)) {
        const ColumnInfo *info = columnOf(column.field);
        // Added before the unknown column is skipped, so that m_numeric and m_fieldOfColumn both
        // keep one entry per column.
        m_numeric << (info && isNumeric(info->type));
        if (!info) {
            m_fieldOfColumn << -1;
            continue;
        }
        const qsizetype at = selected.indexOf(info->name.toLower());
        if (at >= 0) {
            m_fieldOfColumn << int(at);
            continue;
        }
        m_fieldOfColumn << int(m_fields.size());
        m_fields << connection->checkedColumn(table, info->name);
        selected << info->name.toLower();
    }
    for (int column : std::as_const(m_summedColumns)) {
        // A numeric column was found in the catalogue and so has a field, which tallySql() needs.
        // A column number out of range gives false here.
        if (m_numeric.value(column))
            m_sumColumns << column;
    }
    m_base = asSubquery(statement);
    m_params = params;
    readStart();
}

void PagedListModel::reload()
{
    if (!m_base.isEmpty())
        readStart();
}

// Reads the first page inside a model reset. When that throws, the query is forgotten and the
// reset still ended, so views see an empty list before the caller gets the exception.
void PagedListModel::readStart()
{
    beginResetModel();
    resetRows();
    try {
        RowPage first = readPage(0);
        m_rowsShown = first.rowCount();
        // A short page is the whole list, so its count is known without asking. A full one leaves
        // it open, even if no row follows.
        if (m_rowsShown < PageRows)
            m_total = m_rowsShown;
        m_pages.emplace(0, std::move(first));
    } catch (...) {
        m_base.clear();
        resetRows();
        endResetModel();
        emit countChanged();
        throw;
    }
    endResetModel();
    if (!isCountKnown() || !m_sumsKnown)
        tallyLater();
    emit countChanged();
}

void PagedListModel::tallyLater()
{
    if (!m_connection)
        return;
    // The tally runs on a connection of its own, which does not see what this transaction has not
    // committed. The count is then made on this connection, once control is back in the event
    // loop, and skipped if the rows were reset by then.
    if (m_connection->inTransaction()) {
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation != m_generation)
                return;
            try {
                settle();
            } catch (const VelmoraError &e) {
                emit readFailed(e.message());
            }
        });
        return;
    }
    if (!m_tally) {
        m_tally = std::make_unique<ListTally>();
        connect(m_tally.get(), &ListTally::tallied, this, &PagedListModel::tallied);
        connect(m_tally.get(), &ListTally::failed, this, &PagedListModel::readFailed);
    }
    // Remembered for tallied(), since the count may become known before the answer comes and the
    // answer's layout must still be read as it was asked for.
    m_tallyCounts = !isCountKnown();
    m_tally->request(m_connection->connectionString(), tallySql(m_tallyCounts), m_params);
}

void PagedListModel::tallied(const QVariantList &values)
{
    // With a count and two sums the values are count, sum, sum, and the sums start at 1. Without
    // the count they start at 0.
    const int firstSum = m_tallyCounts ? 1 : 0;
    if (!m_sumsKnown && values.size() == firstSum + m_sumColumns.size()) {
        for (int i = 0; i < m_sumColumns.size(); ++i)
            m_sums.insert(m_sumColumns.at(i), values.at(firstSum + i));
        m_sumsKnown = true;
    }
    // The list may have been read to its end meanwhile.
    if (m_tallyCounts && !isCountKnown() && !values.isEmpty())
        takeCount(values.first().toLongLong());
    emit countChanged();
}

void PagedListModel::takeCount(qint64 rows)
{
    // Rows may have gone since the pages were read, so the total is not taken below what is
    // loaded. With 200 rows shown and 1200 counted, rows 200 to 1199 are inserted without being
    // read; page() reads them when a view asks.
    const qint64 total = std::max(rows, qint64(loadedRows()));
    m_total = total;
    if (total > m_rowsShown) {
        beginInsertRows({}, m_rowsShown, int(total) - 1);
        m_rowsShown = int(total);
        endInsertRows();
    }
}

void PagedListModel::countNow()
{
    if (m_tally)
        m_tally->drop();
    // scan() brings the sums along when they are still missing, so the dropped tally is not needed
    // for them either.
    takeCount(scan(true));
    emit countChanged();
}

void PagedListModel::settle()
{
    if (!isCountKnown()) {
        countNow();
    } else if (!m_sumsKnown) {
        scan(false);
        emit countChanged();
    }
}

QString PagedListModel::tallySql(bool count) const
{
    QStringList aggregates;
    if (count)
        aggregates << QStringLiteral("count(*)");
    if (!m_sumsKnown) {
        for (int column : std::as_const(m_sumColumns))
            aggregates << QStringLiteral("sum(%1)").arg(m_fields.at(m_fieldOfColumn.at(column)));
    }
    // One arg() call replaces all three places in a single pass, so a %1 inside the statement
    // itself is left alone.
    return QStringLiteral("select %1 from (%2) %3").arg(aggregates.join(QStringLiteral(", ")), m_base, Rows);
}

// Runs the tally on the model's own connection and waits for it. Returns the count, or -1 when
// only sums were asked for; sums are taken whenever they are unknown, the same test tallySql()
// makes.
qint64 PagedListModel::scan(bool count)
{
    const bool summing = !m_sumsKnown;
    m_query->setSql(tallySql(count));
    m_query->bindValues(m_params);
    m_query->open();
    const int firstSum = count ? 1 : 0;
    if (summing) {
        for (int i = 0; i < m_sumColumns.size(); ++i)
            m_sums.insert(m_sumColumns.at(i), m_query->field(firstSum + i).value());
        m_sumsKnown = true;
    }
    const qint64 rows = count ? m_query->field(0).asInteger() : -1;
    m_query->close();
    return rows;
}

qint64 PagedListModel::totalRows()
{
    if (!isCountKnown())
        countNow();
    return m_total;
}

int PagedListModel::loadedRows() const
{
    int rows = 0;
    // Pages may have gaps, so the furthest end counts: with PageRows 200, a full page 0 and 30
    // rows in page 5 give 1030.
    for (const auto &[index, page] : m_pages)
        rows = std::max(rows, index * PageRows + page.rowCount());
    return rows;
}

bool PagedListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_base.isEmpty() && !isCountKnown();
}

void PagedListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        // Read on in growing steps: one query, one notification for several
        // pages while the list is read to its end.
        const int first = m_rowsShown / PageRows;
        // Several pages can be read in one go only when they follow on a full page that is loaded.
        // Otherwise a single page is read by whichever way readPage() finds.
        const bool onward = continues(first);
        const int batch = onward ? m_fetchBatch : 1;
        std::vector<RowPage> read = onward ? readOn(first, batch) : std::vector<RowPage>{};
        if (!onward)
            read.push_back(readPage(first));
        int rows = 0;
        for (const RowPage &next : read)
            rows += next.rowCount();
        // Nothing comes back when the list ended exactly on a page boundary. No rows are inserted
        // then, but the short read below still settles the count.
        if (rows > 0) {
            beginInsertRows({}, m_rowsShown, m_rowsShown + rows - 1);
            for (std::size_t i = 0; i < read.size(); ++i)
                m_pages.insert_or_assign(first + int(i), std::move(read[i]));
            m_rowsShown += rows;
            endInsertRows();
        }
        m_fetchBatch = std::min(m_fetchBatch * 2, MaxFetchBatch);
        if (rows < batch * PageRows) {
            m_total = m_rowsShown;
            emit countChanged();
        }
    } catch (const VelmoraError &e) {
        emit readFailed(e.message());
    }
}

const RowPage *PagedListModel::page(int pageIndex) const
{
    // A view asks for every cell: mostly of the page asked for last.
    if (m_lastPage && m_lastPageIndex == pageIndex)
        return m_lastPage;
    auto found = m_pages.find(pageIndex);
    if (found == m_pages.end()) {
        auto *self = const_cast<PagedListModel *>(this);
        try {
            found = m_pages.emplace(pageIndex, self->readPage(pageIndex)).first;
        } catch (const VelmoraError &e) {
            // Told once, after the painting that asked for the rows.
            QMetaObject::invokeMethod(self, [self, message = e.message()] { emit self->readFailed(message); },
                                      Qt::QueuedConnection);
            // The empty page stays until the pages are dropped, so a failed read is not repeated
            // for each cell; data() shows its rows blank.
            found = m_pages.emplace(pageIndex, RowPage()).first;
        }
    }
    m_lastPageIndex = pageIndex;
    // Map entries keep their address while others are added, so the pointer holds until
    // dropPages() clears the map and resets it.
    m_lastPage = &found->second;
    return m_lastPage;
}

void PagedListModel::dropPages()
{
    // The read held open continues pages that are gone.
    if (m_stream)
        m_stream->stop();
    m_pages.clear();
    m_lastPage = nullptr;
}

PagedListModel::Edge PagedListModel::edgeOf(const RowPage &page, bool last)
{
    return Edge{last ? page.lastSortValue() : page.firstSortValue(), last ? page.lastKey() : page.firstKey()};
}

bool PagedListModel::continues(int pageIndex) const
{
    if (pageIndex == 0)
        return true;
    const auto before = m_pages.find(pageIndex - 1);
    // A short page before would not end right at this page's first row, so its last row could not
    // serve as the edge.
    return before != m_pages.end() && before->second.rowCount() == PageRows;
}

std::optional<PagedListModel::Edge> PagedListModel::edgeBefore(int pageIndex) const
{
    if (pageIndex == 0)
        return std::nullopt;
    // Needs the page before to be loaded, which continues() tells; at() throws otherwise.
    return edgeOf(m_pages.at(pageIndex - 1), true);
}

std::vector<RowPage> PagedListModel::readOn(int pageIndex, int pages)
{
    const std::optional<Edge> edge = edgeBefore(pageIndex);
    const QString where = edge ? predicate(Side::After, *edge) : QString();
    // The first page has a limit, so the database plans for the first rows
    // rather than for all of them. In a transaction a held statement could
    // only be drained, never cancelled, when something else runs.
    if (pageIndex == 0 || !m_connection || m_connection->inTransaction())
        return runPage(where, edge, false, pages * PageRows, 0);
    const int firstRow = pageIndex * PageRows;
    // A stream already standing at this row is read on. Otherwise one is opened just after the
    // edge, without a limit, so that the next batches come from the same statement.
    if (!m_stream->isAt(firstRow))
        m_stream->open(listSql(where, false), paramsAt(edge), firstRow);
    return m_stream->read(pages * PageRows, PageRows, sortFieldIndex());
}

// Finds a page the cheapest way its surroundings allow: onward from the page before, backwards
// from the page after, backwards from the end of the list, or by offset. With 1030 rows and
// PageRows 200, page 5 starts at 1000 and is read as the last 30 rows in reverse order. Page 4
// ends at 1000, short of the end, and without neighbours is skipped to with offset 800.
RowPage PagedListModel::readPage(int pageIndex)
{
    std::vector<RowPage> read;
    if (continues(pageIndex)) {
        read = readOn(pageIndex, 1);
    } else if (const auto after = m_pages.find(pageIndex + 1); after != m_pages.end() && after->second.rowCount() > 0) {
        const Edge edge = edgeOf(after->second, false);
        read = runPage(predicate(Side::Before, edge), edge, true, PageRows, 0);
    } else if (const qint64 first = qint64(pageIndex) * PageRows; isCountKnown() && first + PageRows >= m_total) {
        read = runPage({}, std::nullopt, true, int(m_total - first), 0);
    } else {
        read = runPage({}, std::nullopt, false, PageRows, first);
    }
    // There is a first page even when no row was found, since readPages() returns at least one.
    return std::move(read.front());
}

std::vector<RowPage> PagedListModel::runPage(const QString &where, const std::optional<Edge> &edge, bool backwards,
                                             int limit, qint64 offset)
{
    // A page starting past the counted end gives a negative limit, which becomes 0 and reads an
    // empty page.
    QString sql = listSql(where, backwards) + QStringLiteral(" limit %1").arg(std::max(limit, 0));
    if (offset > 0)
        sql += QStringLiteral(" offset %1").arg(offset);
    m_pageCursor->open(sql, paramsAt(edge));
    std::vector<RowPage> pages = m_pageCursor->readPages(limit, PageRows, sortFieldIndex(), backwards);
    m_pageCursor->finish();
    return pages;
}

QString PagedListModel::listSql(const QString &where, bool backwards) const
{
    QString sql = QStringLiteral("select %1 from (%2) %3").arg(m_fields.join(u','), m_base, Rows);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return sql + QStringLiteral(" order by ") + orderBy(backwards);
}

QVariantMap PagedListModel::paramsAt(const std::optional<Edge> &edge) const
{
    QVariantMap params = m_params;
    if (edge) {
        // The edge's values go in beside the statement's own parameters, which therefore must not
        // use these two names.
        params.insert(QStringLiteral("vel_v"), edge->sortValue);
        params.insert(QStringLiteral("vel_k"), edge->key);
    }
    return params;
}

int PagedListModel::sortFieldIndex() const
{
    // -1 stands for no sort column or one the table does not have; the list is then ordered by the
    // key alone.
    return m_sortColumn >= 0 && m_sortColumn < m_fieldOfColumn.size() ? m_fieldOfColumn.at(m_sortColumn) : -1;
}

QString PagedListModel::sortField() const
{
    const int field = sortFieldIndex();
    return field < 0 ? QString() : m_fields.at(field);
}

// The listing's order: the sort column (NULL below every value: first when
// ascending, last when descending), then the key.
QString PagedListModel::orderBy(bool backwards) const
{
    const QString key = m_fields.first();
    const QString sort = sortField();
    if (sort.isEmpty())
        return backwards ? key + QStringLiteral(" desc") : key;
    // Backwards turns both parts round, so the order is the exact mirror. Ascending by price gives
    // "price asc nulls first, id", and backwards "price desc nulls last, id desc". Forwards the
    // key ascends even when the sort column descends.
    const bool ascending = (m_sortOrder == Qt::AscendingOrder) != backwards;
    return QStringLiteral("%1 %2, %3%4")
        .arg(sort, ascending ? QStringLiteral("asc nulls first") : QStringLiteral("desc nulls last"), key,
             backwards ? QStringLiteral(" desc") : QString());
}

// The rows after or before a row in the listing's order.
QString PagedListModel::predicate(Side side, const Edge &edge) const
{
    const QString key = m_fields.first();
    const QString keyTest = key + (side == Side::After ? QStringLiteral(" > :vel_k") : QStringLiteral(" < :vel_k"));
    const QString sort = sortField();
    if (sort.isEmpty())
        return keyTest;
    const bool isNull = edge.sortValue.isNull();
    // In value terms NULL is the lowest: "later values" are higher ones when
    // ascending and lower ones (then NULL) when descending.
    const bool higherIsLater = m_sortOrder == Qt::AscendingOrder;
    // After an edge of price 5 the ascending test is "price > 5, or price = 5 and a higher key".
    // Descending it is "price null or below 5, or price = 5 and a higher key". After a NULL edge
    // when descending no lower value is left, hence 1=0, and only NULL rows with a higher key
    // remain.
    const bool wantHigher = (side == Side::After) == higherIsLater;
    QString otherValues;
    if (wantHigher)
        otherValues = isNull ? QStringLiteral("%1 is not null").arg(sort) : QStringLiteral("%1 > :vel_v").arg(sort);
    else
        otherValues = isNull ? QStringLiteral("1=0") : QStringLiteral("(%1 is null or %1 < :vel_v)").arg(sort);
    const QString sameValue = isNull ? QStringLiteral("%1 is null").arg(sort) : QStringLiteral("%1 = :vel_v").arg(sort);
    return QStringLiteral("(%1 or (%2 and %3))").arg(otherValues, sameValue, keyTest);
}

// Looks up where a key stands in the present order: its sort value and the key as the database
// gives it, or nothing when the listing has no such row. Without a sort column a null is selected
// in its place, so the key stays the second field.
std::optional<PagedListModel::Edge> PagedListModel::edgeOfKey(const QString &key)
{
    const QString sort = sortField();
    m_query->setSql(QStringLiteral("select %1, %2 from (%3) %4 where %2 = :vel_k")
                        .arg(sort.isEmpty() ? QStringLiteral("null") : sort, m_fields.first(), m_base, Rows));
    m_query->bindValues(m_params);
    m_query->paramByName(QStringLiteral("vel_k")).setString(key);
    m_query->open();
    std::optional<Edge> edge;
    if (!m_query->eof())
        edge = Edge{m_query->value(0, 0), m_query->field(1).asString()};
    m_query->close();
    return edge;
}

// The number of rows before an edge is that row's zero-based place: 417 rows before it make it row
// 417.
qint64 PagedListModel::rowsBefore(const Edge &edge)
{
    m_query->setSql(QStringLiteral("select count(*) from (%1) %2 where %3")
                        .arg(m_base, Rows, predicate(Side::Before, edge)));
    m_query->bindValues(m_params);
    // predicate() leaves vel_v out when there is no sort column or the sort value is NULL, so it
    // is bound only if present.
    if (SqlParam *value = m_query->findParam(QStringLiteral("vel_v")))
        value->setValue(edge.sortValue);
    m_query->paramByName(QStringLiteral("vel_k")).setString(edge.key);
    m_query->open();
    const qint64 rows = m_query->field(0).asInteger();
    m_query->close();
    return rows;
}

// Gives the row of a key in the present order, or -1 for an empty key, one not in the listing or
// one beyond a known end. It queries for the edge and for the rows before it, shows rows up to it
// if needed and loads its page; a failing query throws to the caller.
int PagedListModel::rowOfKey(const QString &key)
{
    if (m_base.isEmpty() || key.isEmpty())
        return -1;
    const std::optional<Edge> edge = edgeOfKey(key);
    if (!edge)
        return -1;
    const qint64 row = rowsBefore(*edge);
    if (row >= m_rowsShown && !isCountKnown())
        showThrough(int(row));
    if (row >= m_rowsShown)
        return -1;
    page(int(row / PageRows));
    return int(row);
}

// Extends the shown rows to the end of the page holding row. For row 417 with PageRows 200 that is
// page 2: if full, the rows shown reach 599, and pages skipped on the way are read when asked for.
// The page is read before the insertion is announced, because its length decides how many rows are
// inserted.
void PagedListModel::showThrough(int row)
{
    const int pageIndex = row / PageRows;
    const int rows = page(pageIndex)->rowCount();
    const int end = pageIndex * PageRows + rows;
    if (rows == 0 || end <= m_rowsShown)
        return;
    beginInsertRows({}, m_rowsShown, end - 1);
    m_rowsShown = end;
    endInsertRows();
    // A short page is the end of the list, so the count is known. The tally is dropped only if the
    // sums are known too, as it may still have to bring them.
    if (rows < PageRows) {
        m_total = end;
        if (m_sumsKnown && m_tally)
            m_tally->drop();
        emit countChanged();
    }
}

QString PagedListModel::fieldText(int row, const QString &field) const
{
    if (row < 0 || row >= m_rowsShown)
        return {};
    int selected = -1;
    if (field.compare(m_keyField, Qt::CaseInsensitive) == 0) {
        selected = 0;
    } else if (!m_carriedField.isEmpty() && field.compare(m_carriedField, Qt::CaseInsensitive) == 0) {
        selected = m_carriedAt;
    } else {
        for (int c = 0; c < m_columns.size(); ++c) {
            if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
                selected = m_fieldOfColumn.at(c);
        }
    }
    return page(row / PageRows)->text(row % PageRows, selected);
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowsShown;
}

int PagedListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowsShown)
        return {};
    if (role == Qt::DisplayRole) {
        const RowPage *rows = page(index.row() / PageRows);
        const int row = index.row() % PageRows;
        // A page can be shorter than the rows shown for it, after a failed read or when rows have
        // gone since the count.
        if (row >= rows->rowCount())
            return QString();
        const QString text = rows->text(row, m_fieldOfColumn.at(index.column()));
        const int decimals = m_columns.at(index.column()).decimals;
        return decimals >= 0 && m_numeric.value(index.column()) ? NumberText::shown(text, decimals) : text;
    }
    if (role == Qt::TextAlignmentRole && m_numeric.value(index.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PagedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

void PagedListModel::sort(int column, Qt::SortOrder order)
{
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // Without a query the choice is just kept: setQuery() leaves it in place and its first read
    // uses it.
    if (m_base.isEmpty())
        return;
    // The rows, their count and their sums stay the same: only their order
    // changes. The focused record keeps the focus, wherever it moves, so
    // the rows must be counted first.
    if (!isCountKnown()) {
        try {
            // With the count unknown, rowOfKey() below could insert rows in the middle of the
            // layout change.
            countNow();
        } catch (const VelmoraError &e) {
            emit readFailed(e.message());
            return;
        }
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QStringList keys;
    // The keys are collected before the pages go, since a row number leads to another record once
    // the order has changed.
    for (const QModelIndex &index : before)
        keys << fieldText(index.row(), m_keyField);
    dropPages();
    QModelIndexList after;
    try {
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int row = rowOfKey(keys.at(i));
            after << (row >= 0 ? index(row, before.at(i).column()) : QModelIndex());
        }
    } catch (const VelmoraError &e) {
        // The list must match before in length, so after a failure it is filled with invalid
        // indexes. Catching the error here also lets layoutChanged follow the announcement above.
        after = QModelIndexList(before.size());
        emit readFailed(e.message());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace Vel
