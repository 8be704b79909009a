/*
 * Runs one statement to its end inside the constructor and hands the rows, as texts, to a table
 * model, so painting reads memory and not the database. The connection stays registered under one
 * fixed name until the destructor, so two such windows must not be alive together.
 */
#include "FairListWindow.h"

#include <bench/PlainDatabase.h>
#include <bench/RawFetch.h>

#include <QAbstractTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Rows of texts under captions: the least a table view needs.
class TextRows : public QAbstractTableModel
{
public:
    TextRows(const QStringList &captions, QList<QStringList> rows, QObject *parent)
        : QAbstractTableModel(parent)
        , m_captions(captions)
        , m_rows(std::move(rows))
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_captions.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row shorter than the captions shows empty cells, as value() accepts a missing column;
        // the row itself must exist.
        return role == Qt::DisplayRole ? QVariant(m_rows.at(index.row()).value(index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_captions.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList m_captions;
    QList<QStringList> m_rows;
};

} // namespace

FairListWindow::FairListWindow(const QStringList &captions, const QString &sql, const QVariant &value)
    : m_connectionName(QStringLiteral("fair-list"))
    , m_view(new QTableView(this))
{
    QList<QStringList> rows;
    {
        const QSqlDatabase db = Bench::openPlainDatabase(m_connectionName);
        RawFetch fetch(db, sql);
        rows = fetch.rows(value);
    }
    // setModel() takes no ownership, so the view is also the model's parent and deletes it.
    m_view->setModel(new TextRows(captions, std::move(rows), m_view));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

FairListWindow::~FairListWindow()
{
    // The temporary handle dies with this statement, since removeDatabase() wants none left; false
    // avoids reopening a closed connection.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}
