// platform/lists: large lists read page by page, counted and summed off the GUI thread.
#pragma once

#include <platform/core/PlatformExport.h>
#include <platform/values/RowPage.h>

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVariantMap>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Vel {

class ListCursor;
class ListStream;
class ListTally;
class SqlConnection;
class SqlQuery;

// The rows of a listing, read from the database a page at a time as the
// view asks for them. The database sorts (a header click becomes ORDER BY)
// and counts; only the shown columns are read, and only the pages shown or
// scrolled past are held. Pages next to a held one are read by key (the
// listing is ordered by the sort column, then the key); a page far from any
// held one, such as the end of a long list, is read by its position.
//
// The first page is read at once. When it is full, the rows are counted on
// a worker thread with a connection of its own, so the window stays live
// while a long list is counted; meanwhile the list grows as it is scrolled.
// The summed columns are summed over the whole listing in the same scan. A
// count of a listing replaced meanwhile is dropped. Reading on from
// the last page read takes the next rows of one open statement, which
// stops when anything else runs on the connection or when it is left
// unread for a while.
class VELMORA_PLATFORM_EXPORT PagedListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageRows = 500;

    struct Column
    {
        QString field;
        QString caption;
        int decimals = -1; // the places a number shows with; -1: as stored
    };

    explicit PagedListModel(const QString &keyField = QStringLiteral("B_ID"), QObject *parent = nullptr);
    ~PagedListModel() override;

    // The shown columns; drops the rows. A field the listed table lacks
    // shows empty.
    void setColumns(const QList<Column> &columns);
    const QList<Column> &pagedColumns() const { return m_columns; }
    // A field every row reads along from the next listing on, though no
    // column shows it; fieldText reads it. Left out of a listed table that
    // lacks it.
    void setCarriedField(const QString &field) { m_carriedField = field; }
    // The columns to sum from the next listing on; a column that is not a
    // number in the listed table gets no sum.
    void setSummedColumns(const QList<int> &columns) { m_summedColumns = columns; }

    // Lists the rows that statement (one SELECT over table, named
    // parameters) returns; the statement's rows must carry the table's
    // columns by their own names. Reads the first page; throws
    // Vel::DatabaseError and leaves the list empty when the statement fails.
    void setQuery(SqlConnection *connection, const QString &table, const QString &statement,
                  const QVariantMap &params = {});
    // Reads the listing again from its first page, keeping the sort.
    void reload();
    void clear();

    bool isCountKnown() const { return m_total >= 0; }
    bool areSumsKnown() const { return m_sumsKnown; }
    // The columns the listing sums.
    const QList<int> &sumColumns() const { return m_sumColumns; }
    // The number of rows of the listing; counts them now if needed.
    qint64 totalRows();
    // The text of a field of a row (read when needed); empty when the
    // listing has no such field.
    QString fieldText(int row, const QString &field) const;
    // The row of the record whose key equals key (as the database compares
    // it), read into the list; -1 when the listing does not hold it.
    int rowOfKey(const QString &key);
    // The sum of each summed column over the whole listing (null when it
    // has no value), by column; empty until they are known.
    QHash<int, QVariant> sums() const { return m_sums; }

    // How long a statement read on is kept open without a further read.
    void setStreamIdleLimit(std::chrono::milliseconds limit);

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // The rows have been counted or summed (or the listing was replaced).
    void countChanged();
    // Reading a page failed; the rows stay as they were.
    void readFailed(const QString &message);

private:
    struct Edge
    {
        QVariant sortValue;
        QString key;
    };
    enum class Side { After, Before };

    void resetRows();
    // Reads the first page and asks for the count, if it is full, and the
    // sums.
    void readStart();
    // Counts and sums what is not known yet, off the GUI thread; inside a
    // transaction only the model's own connection sees the rows, so there
    // from the event loop.
    void tallyLater();
    QString tallySql(bool count) const;
    void tallied(const QVariantList &values);
    void takeCount(qint64 rows);
    void countNow();
    // Counts the rows and sums the columns, as far as they are not known.
    void settle();
    // One scan of the listing: sums the columns while their sums are not
    // known, and returns the number of rows when asked to count them.
    qint64 scan(bool count);
    static constexpr int MaxFetchBatch = 8; // pages

    // The page holding row, read if needed; null when it cannot be read.
    const RowPage *page(int pageIndex) const;
    void dropPages();
    static Edge edgeOf(const RowPage &page, bool last);
    // True when pageIndex can be read on from the page before it, by key.
    bool continues(int pageIndex) const;
    // Pages from pageIndex on, which continues the page before it.
    std::vector<RowPage> readOn(int pageIndex, int pages);
    RowPage readPage(int pageIndex);
    // The rows of the listing in pages; a read backwards (from the end)
    // holds one page at most.
    std::vector<RowPage> runPage(const QString &where, const std::optional<Edge> &edge, bool backwards, int limit,
                                 qint64 offset);
    // The listing's rows (after edge when there is one) in order.
    QString listSql(const QString &where, bool backwards) const;
    QVariantMap paramsAt(const std::optional<Edge> &edge) const;
    std::optional<Edge> edgeBefore(int pageIndex) const;
    int sortFieldIndex() const;
    QString predicate(Side side, const Edge &edge) const;
    QString orderBy(bool backwards) const;
    QString sortField() const;
    std::optional<Edge> edgeOfKey(const QString &key);
    qint64 rowsBefore(const Edge &edge);
    int loadedRows() const;
    // Shows the rows through the end of the page that holds row.
    void showThrough(int row);

    QString m_keyField;
    QString m_carriedField;
    int m_carriedAt = -1; // its selected field, -1 when not read
    QList<Column> m_columns;
    QPointer<SqlConnection> m_connection;
    std::unique_ptr<SqlQuery> m_query;
    std::unique_ptr<ListCursor> m_pageCursor;
    std::unique_ptr<ListStream> m_stream;
    std::chrono::milliseconds m_streamIdleLimit;
    QString m_base;
    QVariantMap m_params;
    QStringList m_fields;       // quoted, as selected: the key first, then the carried field
    QList<int> m_fieldOfColumn; // selected field per column, -1 when absent
    QList<bool> m_numeric;      // per column
    QList<int> m_summedColumns; // as asked
    QList<int> m_sumColumns;    // those of them the listing can sum
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    mutable std::map<int, RowPage> m_pages;
    mutable int m_lastPageIndex = -1;
    mutable const RowPage *m_lastPage = nullptr; // in m_pages, while it holds it
    qint64 m_total = -1; // -1 while not counted
    QHash<int, QVariant> m_sums;
    bool m_sumsKnown = true;
    int m_rowsShown = 0; // rows announced to views
    int m_fetchBatch = 1; // pages read at the next fetchMore
    quint64 m_generation = 0; // of the listing
    std::unique_ptr<ListTally> m_tally;
    bool m_tallyCounts = false; // the pending tally counts the rows
};

} // namespace Vel
