/*
 * Puts the rows of one table into a grid and runs the search, filter and record commands on them.
 * Quick search, filter and a window's own statements all end in showListing(), which keeps the
 * statement and its values so that relist() can repeat them and the report query can carry them.
 * The record commands start from the focused row's B_ID and leave the work to an object from the
 * window's factory. The constructor loads neither columns nor search fields; the window calls
 * setColumns() and loadSearchFields() for that.
 */
#include "ListGrid.h"

#include "GridLayout.h"
#include "ListGridModel.h"
#include "RowHeader.h"

#include <framework/data/KV_FunLib.h>
#include <framework/data/SystemTables.h>
#include <framework/data/TextMatch.h>
#include <framework/records/IRecordInterFace.h>
#include <framework/saving/SaveTransaction.h>
#include <outside/siftgate/Siftgate.h>

#include <platform/connection/CatalogueCache.h>
#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/MdiWorkspace.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

using Vel::DialogService;

namespace {

const QString idField = QStringLiteral("B_ID");
constexpr int SearchPauseMs = 200;

// What a listing selects: every column but the pictures, which no list cell
// shows and which would make a product list read megabytes per screen, and
// the password hashes, which no list, filter or printout may carry.
QString listedColumns(Vel::SqlConnection &connection, const QString &table)
{
    QStringList names;
    bool leftOut = false;
    for (const Vel::ColumnInfo &column : connection.tableColumns(table)) {
        if (column.type == Vel::FieldType::Blob || SystemTables::isSecret(table, column.name))
            leftOut = true;
        else
            names << connection.checkedColumn(table, column.name);
    }
    // A table with nothing to leave out gets "*", which tells showListing() to pass its statements
    // on unchanged.
    return leftOut ? names.join(QStringLiteral(", ")) : QStringLiteral("*");
}

} // namespace

ListGrid::ListGrid(Vel::SqlConnection *connection, const QString &tableName, QTableView *grid, ListGridModel *model,
                   QComboBox *searchField, QLineEdit *searchText, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_tableName(tableName)
    , m_grid(grid)
    , m_model(model)
    , m_searchField(searchField)
    , m_searchText(searchText)
    , m_searchPause(new QTimer(this))
    , m_listQuery(new Vel::SqlQuery(connection, this))
{
    m_listQuery->setObjectName(QStringLiteral("ListQuery"));
    // A kind whose tables are not in the database has no list yet.
    m_table = connection->checkedTable(tableName);
    m_selectList = listedColumns(*connection, tableName);
    // A delete names the version the clerk saw, so a record saved since is not deleted unseen.
    model->setCarriedField(SaveTransaction::VersionColumn);
    grid->setVerticalHeader(new RowHeader(grid));
    grid->setModel(model);
    // Cleared before sorting is switched on, because setSortingEnabled(true) sorts at once by the
    // indicator's section; -1 stands for no column.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(model, &Vel::PagedListModel::readFailed, this,
            [grid](const QString &message) { DialogService::error(message, grid->window()); });
    // A typist's keys come faster than a search: only the text typed last
    // is searched, once the keys pause.
    m_searchPause->setObjectName(QStringLiteral("searchPause"));
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(SearchPauseMs);
    // Starting a running timer restarts it, so each change puts the search off by another 200 ms.
    // Changes at 0, 100 and 150 ms give one search, at 350 ms.
    connect(searchText, &QLineEdit::textChanged, m_searchPause, qOverload<>(&QTimer::start));
    // The search may throw, and an exception must not leave a slot for Qt's event loop, so it runs
    // inside guarded().
    connect(m_searchPause, &QTimer::timeout, this, [this] { guarded([this] { quickSearch(m_searchText->text()); }); });
}

ListGrid::~ListGrid() = default;

void ListGrid::guarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
}

void ListGrid::closeWindow(QWidget *window)
{
    Vel::MdiWorkspace::closeWindow(window);
}

void ListGrid::setColumns(const QList<GridColumn> &columns)
{
    // The model comes first, since apply() reads the columns back from it.
    m_model->setColumns(columns);
    GridLayout::apply(m_grid, *m_model);
    const QHeaderView *header = m_grid->horizontalHeader();
    // Hands the model the sort that apply() left in the header; the section is -1 when no column
    // is stored as sorted.
    m_model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

void ListGrid::loadSearchFields()
{
    // Read once for the process, as the grid's columns are.
    static Vel::CatalogueCache<QList<SearchField>> searchFields;
    const QList<SearchField> fields = searchFields.value(*m_connection, m_tableName, [this] { return readSearchFields(); });
    // The box and the hash are filled from the same list and must be emptied together, or a
    // caption could lead to a field of the earlier load.
    m_searchField->clear();
    m_searchFields.clear();
    for (const auto &[caption, field] : fields) {
        // A caption that comes twice keeps the field of its first entry, as quickSearch() finds
        // the field by caption.
        m_searchField->addItem(caption);
        // Kept for the window's life: every key typed searches.
        if (!m_searchFields.contains(caption))
            m_searchFields.insert(caption, field);
    }
    m_searchField->setCurrentIndex(m_searchField->count() > 0 ? 0 : -1);
    // Without a search column there is nothing to search in.
    m_searchText->setEnabled(m_searchField->count() > 0);
}

QList<ListGrid::SearchField> ListGrid::readSearchFields() const
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select col_Caption, col_FieldName from s_columnlib where col_TableName=:col_TableName"
                            " and col_cansearch=:col_cansearch order by col_searchOrder"));
    q.paramByName(QStringLiteral("col_TableName")).setString(m_tableName);
    // Only rows holding exactly -1 count as searchable; save() in GridLayout writes its yes the
    // same way.
    q.paramByName(QStringLiteral("col_cansearch")).setInteger(-1);
    q.open();
    QList<SearchField> fields;
    for (q.first(); !q.eof(); q.next()) {
        const QString field = q.fieldByName(QStringLiteral("col_FieldName")).asString();
        // A search over a hash would tell it piece by piece.
        if (!SystemTables::isSecret(m_tableName, field))
            fields.append({q.fieldByName(QStringLiteral("col_Caption")).asString(), field});
    }
    return fields;
}

void ListGrid::quickSearch(const QString &text)
{
    // An unknown caption, or an empty box, gives an empty field and ends in the error below
    // instead of a statement without a column.
    const QString field = m_searchFields.value(m_searchField->currentText());
    if (field.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("没有快速搜索项：%1").arg(m_searchField->currentText()));
    // The condition and the value map must name the same parameter, "para"; the typed text travels
    // as its value.
    const QString condition = TextMatch::containing(*m_connection, m_tableName, field, QStringLiteral("para"), text);
    // Goes straight to showListing(), because list() would empty the search box while the user is
    // still typing in it.
    showListing(QStringLiteral("select * from  %1\n  where %2").arg(m_table, condition),
                {{QStringLiteral("para"), TextMatch::containingValue(text)}});
}

void ListGrid::filter()
{
    QVariantMap values;
    // The statement comes back with its parameter values in the map, and both must be passed on
    // together.
    const QString statement = FindData(m_tableName, &values);
    if (statement == QLatin1String("No Select"))
        return;
    list(statement, values);
}

void ListGrid::list(const QString &sql, const QVariantMap &params)
{
    // What the search box says must match what the list shows, and a
    // search still waiting for the keys to pause must not replace it.
    m_searchPause->stop();
    if (!m_searchText->text().isEmpty()) {
        // Unblocked, clear() would send textChanged and start the timer again, and 200 ms later a
        // search for empty text would replace this listing.
        const QSignalBlocker quiet(m_searchText);
        m_searchText->clear();
    }
    showListing(sql, params);
}

void ListGrid::showListing(QString sql, const QVariantMap &params)
{
    // The filter's statement too selects the listed columns.
    static const QRegularExpression selectAll(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (m_selectList != QLatin1String("*")) {
        // Only a statement that begins with "select * from" is changed. In "select * from t" the
        // match starts at 0 and the star stands at 7, so that one character gives way to the
        // column list. On a relist() the stored statement already names its columns and no longer
        // matches.
        if (const auto star = selectAll.match(sql); star.hasMatch())
            sql.replace(star.capturedStart() + star.captured().indexOf(u'*'), 1, m_selectList);
    }
    m_sql = sql;
    m_params = params;
    m_model->setQuery(m_connection, m_tableName, sql, params);
    // The report centre prints the listing from the statement and its values.
    m_listQuery->setSql(sql);
    // The values are set after setSql(), since the parameters belong to the new statement. The
    // query is only prepared here, not opened; the grid reads through the model.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_listQuery->paramByName(it.key()).setValue(it.value());
}

void ListGrid::relist()
{
    // An empty statement means that nothing has been listed yet.
    if (!m_sql.isEmpty())
        showListing(m_sql, m_params);
}

bool ListGrid::hasRows() const
{
    return m_model->rowCount() > 0;
}

QString ListGrid::focusedRecordId() const
{
    const QModelIndex current = m_grid->currentIndex();
    // The dictionary decides which columns the grid has, so B_ID may be missing; the name is
    // compared without regard to case.
    const bool gridHasId = std::any_of(m_model->columns().cbegin(), m_model->columns().cend(),
                                       [](const GridColumn &c) { return c.fieldName.compare(idField, Qt::CaseInsensitive) == 0; });
    if (!current.isValid() || !gridHasId)
        return {};
    return m_model->fieldText(current.row(), idField);
}

void ListGrid::focusRecord(const QString &id)
{
    const int row = m_model->rowOfKey(id);
    if (row < 0)
        return;
    // Stays in the column that had the focus. Without a current cell its column is -1, which
    // becomes 0.
    const QModelIndex index = m_model->index(row, qMax(0, m_grid->currentIndex().column()));
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

IRecordInterFace *ListGrid::recordObject()
{
    // Null both when no factory was set and when the factory returns none, so callers test the
    // result before using it.
    IRecordInterFace *factory = m_factory ? m_factory() : nullptr;
    return factory ? factory->CreateRecordObject(m_tableName) : nullptr;
}

void ListGrid::newRecord(const QString &category, const QString &id)
{
    if (IRecordInterFace *record = recordObject())
        record->NewDocument(category, id);
    // Runs whether or not there was a record object to open a form.
    KV_FunLib::FitActiveMDIChild();
}

void ListGrid::openRecord()
{
    const QString id = focusedRecordId();
    if (!hasRows() || id.isEmpty())
        return;
    if (IRecordInterFace *record = recordObject())
        record->EditDocument(id);
    KV_FunLib::FitActiveMDIChild();
}

bool ListGrid::deleteRecord()
{
    const QString id = focusedRecordId();
    if (!hasRows() || id.isEmpty())
        return false;
    if (DialogService::message(DialogService::Kind::Confirmation, QStringLiteral("您确认要删除该条数据吗?"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, m_grid->window())
        != QMessageBox::Yes)
        return false;
    IRecordInterFace *record = recordObject();
    // True says that the user confirmed, not that a record was deleted.
    if (!record)
        return true;
    bool read = false;
    // An empty or non-numeric version leaves read false, and the delete then goes by the id alone.
    const qint64 version = m_model->fieldText(m_grid->currentIndex().row(), SaveTransaction::VersionColumn).toLongLong(&read);
    if (read)
        record->DeleteReadDocument(id, version);
    else
        record->DeleteDocument(id);
    return true;
}

void ListGrid::saveLayout()
{
    // A failing statement leaves save() by exception, so the success message appears only once all
    // columns are written.
    GridLayout(m_connection, m_tableName).save(m_grid, *m_model);
    DialogService::information(QStringLiteral("设定成功!"), m_grid->window());
}
