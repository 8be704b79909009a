#include "TKVView.h"

#include "CategoryCommands.h"
#include "GridLayout.h"
#include "ListGridModel.h"
#include "ui_TKVView.h"

#include <framework/KV_FunLib.h>
#include <framework/SystemTables.h>
#include <framework/TDMObj.h>
#include <framework/TextMatch.h>
#include <masterdata/Rosterkeep.h>
#include <outside/siftgate/Siftgate.h>

#include <platform/Application.h>
#include <platform/DatabaseError.h>
#include <platform/DialogService.h>
#include <platform/LibraryLoader.h>
#include <platform/ModuleEntries.h>
#include <platform/RecordBroadcaster.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

#include <QApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QUuid>

using Vel::DialogService;

namespace {

const QString idField = QStringLiteral("B_ID");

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
    return leftOut ? names.join(QStringLiteral(", ")) : QStringLiteral("*");
}

} // namespace

TKVView::TKVView(const QString &tableName, const QString &categoryTable, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TKVView>())
    , TableName(tableName)
    , CategoryTable(categoryTable)
    , m_dragToken(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
    ui->setupUi(this);
    setWindowTitle(caption);
    m_dataModule = CreateDataModule(this);
    ListQuery = new Vel::SqlQuery(m_dataModule->ADOConnection, this);
    m_model = new ListGridModel(m_dragToken, this);
    connect(m_model, &Vel::PagedListModel::countChanged, this, &TKVView::ShowRecordCount);
    connect(m_model, &Vel::PagedListModel::readFailed, this,
            [this](const QString &message) { DialogService::error(message, this); });
    ui->vgrid->setModel(m_model);
    ui->vgrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->vgrid->setSortingEnabled(true);
    ui->vgrid->horizontalHeader()->setSectionsMovable(true);
    ui->vgrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->TreeView1->setDragToken(m_dragToken);
    // The grid takes the room; the tree keeps what its names need.
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    ui->splitter->setSizes({170, qMax(width() - 170, 300)});
    // A kind whose tables are not in the database has no list yet.
    m_table = m_dataModule->ADOConnection->checkedTable(TableName);
    m_selectList = listedColumns(*m_dataModule->ADOConnection, TableName);
    ui->TreeView1->setSource(m_dataModule->ADOConnection, CategoryTable);
    m_categories = std::make_unique<CategoryCommands>(ui->TreeView1, m_dataModule->ADOConnection, m_table);

    ui->vgrid->addActions({ui->MPopNewRecord, ui->MPopModRecord, ui->MPopDelRecord, ui->N4});
    ui->TreeView1->addActions({ui->N1, ui->N2, ui->N3});

    const auto on = [this](auto *sender, auto signal, void (TKVView::*command)()) {
        connect(sender, signal, this, [this, command] { guarded([this, command] { (this->*command)(); }); });
    };
    on(ui->SpeedButton1, &QAbstractButton::clicked, &TKVView::AddRecord);
    on(ui->MPopNewRecord, &QAction::triggered, &TKVView::AddRecord);
    on(ui->SpeedButton2, &QAbstractButton::clicked, &TKVView::OpenRecord);
    on(ui->MPopModRecord, &QAction::triggered, &TKVView::OpenRecord);
    on(ui->vgrid, &QAbstractItemView::doubleClicked, &TKVView::OpenRecord);
    on(ui->SpeedButton3, &QAbstractButton::clicked, &TKVView::DeleteRecord);
    on(ui->MPopDelRecord, &QAction::triggered, &TKVView::DeleteRecord);
    on(ui->SpeedButton4, &QAbstractButton::clicked, &TKVView::Filter);
    on(ui->SpeedButton5, &QAbstractButton::clicked, &TKVView::Print);
    on(ui->SpeedButton7, &QAbstractButton::clicked, &TKVView::closeWindow);
    on(ui->N4, &QAction::triggered, &TKVView::SaveGridLayout);
    const auto category = [this](QAction *action, void (CategoryCommands::*command)()) {
        connect(action, &QAction::triggered, this,
                [this, command] { guarded([this, command] { (m_categories.get()->*command)(); }); });
    };
    category(ui->N1, &CategoryCommands::NewCategory);
    category(ui->N2, &CategoryCommands::EditCategory);
    category(ui->N3, &CategoryCommands::DeleteCategory);
    connect(ui->Edit1, &QLineEdit::textChanged, this,
            [this](const QString &text) { guarded([this, text] { QuickSearch(text); }); });
    connect(ui->TreeView1, &CategoryTree::categoryChanged, this, [this](QTreeWidgetItem *node) {
        guarded([this, node] { ListCategory(CategoryTree::categoryId(node)); });
    });
    connect(ui->TreeView1, &CategoryDropTree::recordDropped, this,
            [this](QTreeWidgetItem *node, const QString &id) { guarded([=, this] { MoveRecord(node, id); }); });
    connect(&Vel::RecordBroadcaster::instance(), &Vel::RecordBroadcaster::recordChanged, this,
            [this](const QString &id) { guarded([this, id] { WMRecordChanged(id); }); });

    guarded([this] { FormShow(); });
}

TKVView::~TKVView() = default;

void TKVView::guarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
}

void TKVView::FormShow()
{
    // The flat category table cannot be edited here.
    if (ui->TreeView1->isFlat())
        ui->TreeView1->setContextMenuPolicy(Qt::NoContextMenu);
    ui->TreeView1->LoadCategoryTree();
    BuildGridColumns();
    LoadSearchFields();
}

void TKVView::BuildGridColumns()
{
    m_model->setColumns(GridLayout(m_dataModule->ADOConnection, TableName).load());
    GridLayout::apply(ui->vgrid, *m_model);
    const QHeaderView *header = ui->vgrid->horizontalHeader();
    m_model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

void TKVView::LoadSearchFields()
{
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select col_Caption, col_FieldName from s_columnlib where col_TableName=:col_TableName"
                            " and col_cansearch=:col_cansearch order by col_searchOrder"));
    q.paramByName(QStringLiteral("col_TableName")).setString(TableName);
    q.paramByName(QStringLiteral("col_cansearch")).setInteger(-1);
    q.open();
    ui->ComboBox1->clear();
    for (q.first(); !q.eof(); q.next()) {
        // A search over a hash would tell it piece by piece.
        if (!SystemTables::isSecret(TableName, q.fieldByName(QStringLiteral("col_FieldName")).asString()))
            ui->ComboBox1->addItem(q.fieldByName(QStringLiteral("col_Caption")).asString());
    }
    ui->ComboBox1->setCurrentIndex(ui->ComboBox1->count() > 0 ? 0 : -1);
    // Without a search column there is nothing to search in.
    ui->Edit1->setEnabled(ui->ComboBox1->count() > 0);
}

QString TKVView::SearchFieldName(const QString &caption)
{
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select col_fieldname from s_columnlib where col_caption=:col_caption"
                            "  and  col_TableName=:col_TableName"));
    q.paramByName(QStringLiteral("col_caption")).setString(caption);
    q.paramByName(QStringLiteral("col_TableName")).setString(TableName);
    q.open();
    return q.eof() ? QString() : q.fieldByName(QStringLiteral("col_fieldname")).asString();
}

void TKVView::QuickSearch(const QString &text)
{
    const QString field = SearchFieldName(ui->ComboBox1->currentText());
    if (field.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("没有快速搜索项：%1").arg(ui->ComboBox1->currentText()));
    const QString operand = TextMatch::likeOperand(*m_dataModule->ADOConnection, TableName, field);
    openList(QStringLiteral("select * from  %1\n  where %2").arg(m_table, TextMatch::like(operand, QStringLiteral("para"))),
             {{QStringLiteral("para"), QString(u'%' + TextMatch::pattern(text) + u'%')}});
}

void TKVView::Filter()
{
    QVariantMap values;
    const QString statement = FindData(TableName, &values);
    if (statement == QLatin1String("No Select"))
        return;
    openList(statement, values);
}

void TKVView::ListCategory(const QString &categoryId)
{
    if (CategoryTree::level(ui->TreeView1->currentItem()) == 0)
        return;
    openList(QStringLiteral("select * from %1 where B_cateID=:B_cateID").arg(m_table),
             {{QStringLiteral("B_cateID"), categoryId}});
}

void TKVView::openList(QString sql, const QVariantMap &params)
{
    // The filter's statement too selects the listed columns.
    static const QRegularExpression selectAll(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (m_selectList != QLatin1String("*")) {
        if (const auto star = selectAll.match(sql); star.hasMatch())
            sql.replace(star.capturedStart() + star.captured().indexOf(u'*'), 1, m_selectList);
    }
    m_listSql = sql;
    m_listParams = params;
    m_model->setQuery(m_dataModule->ADOConnection, TableName, sql, params);
    // The report centre prints the listing from the statement and its values.
    ListQuery->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ListQuery->paramByName(it.key()).setValue(it.value());
}

void TKVView::ShowRecordCount()
{
    // A long list is counted right after its first rows show.
    ui->recordCount->setText(m_model->isCountKnown() ? QStringLiteral("记录数:%1").arg(m_model->totalRows())
                                                     : QStringLiteral("记录数:…"));
}

bool TKVView::hasRows() const
{
    return m_model->rowCount() > 0;
}

QString TKVView::FocusedRecordID() const
{
    const QModelIndex current = ui->vgrid->currentIndex();
    const bool gridHasId = std::any_of(m_model->columns().cbegin(), m_model->columns().cend(),
                                       [](const GridColumn &c) { return c.fieldName.compare(idField, Qt::CaseInsensitive) == 0; });
    if (!current.isValid() || !gridHasId)
        return {};
    return m_model->fieldText(current.row(), idField);
}

QString TKVView::SelectedCategoryID() const
{
    return ui->TreeView1->selectedCategoryId();
}

IRecordInterFace *TKVView::newRecordObject()
{
    // Made at the first use: a factory holds a connection of its own.
    if (!Adapter)
        Adapter.reset(CreateObj(qApp, nullptr));
    CurrentRecord = Adapter->CreateRecordObject(TableName);
    return CurrentRecord;
}

void TKVView::AddRecord()
{
    if (CategoryTree::level(ui->TreeView1->currentItem()) == 0)
        return;
    if (IRecordInterFace *record = newRecordObject())
        record->NewDocument(SelectedCategoryID(), QStringLiteral("22"));
    KV_FunLib::FitActiveMDIChild();
}

void TKVView::OpenRecord()
{
    const QString id = FocusedRecordID();
    if (!hasRows() || id.isEmpty())
        return;
    if (IRecordInterFace *record = newRecordObject())
        record->EditDocument(id);
    KV_FunLib::FitActiveMDIChild();
}

void TKVView::DeleteRecord()
{
    const QString id = FocusedRecordID();
    if (!hasRows() || id.isEmpty())
        return;
    if (DialogService::message(DialogService::Kind::Confirmation, QStringLiteral("您确认要删除该条数据吗?"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    if (IRecordInterFace *record = newRecordObject())
        record->DeleteDocument(id);
    // Whatever the list showed is read again, so a deleted row leaves it.
    if (!m_listSql.isEmpty())
        openList(m_listSql, m_listParams);
}

void TKVView::SaveGridLayout()
{
    GridLayout(m_dataModule->ADOConnection, TableName).save(ui->vgrid, *m_model);
    DialogService::information(QStringLiteral("设定成功!"), this);
}

// The report centre gets the listing's statement in all three places; it
// copies it, and guards the query, which closes with this window.
void TKVView::Print()
{
    Vel::LibraryLoader printhall(QStringLiteral("Printhall"));
    const auto report = printhall.entry<Vel::Entries::NewOrModReport>("NewOrModReport");
    if (!report)
        return;
    printhall.keepLoaded();
    report(windowTitle(), ListQuery, ListQuery, ListQuery);
}

void TKVView::MoveRecord(QTreeWidgetItem *node, const QString &recordId)
{
    // The module id names the table a record is saved in.
    DMObj = m_dataModule;
    const QString moduleId = KV_FunLib::GetModuleID(TableName);
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("update  %1  set B_CateID=:B_CateID where B_ID=:B_ID")
                 .arg(m_dataModule->ADOConnection->checkedTable(moduleId)));
    q.paramByName(QStringLiteral("B_CateID")).setString(CategoryTree::categoryId(node));
    q.paramByName(QStringLiteral("B_ID")).setString(recordId);
    q.execSql();
    if (ui->TreeView1->currentItem())
        ui->TreeView1->reselect();
}

void TKVView::WMRecordChanged(const QString &recordId)
{
    if (ui->TreeView1->currentItem())
        ui->TreeView1->reselect();
    const int row = m_model->rowOfKey(recordId);
    if (row >= 0) {
        const QModelIndex index = m_model->index(row, qMax(0, ui->vgrid->currentIndex().column()));
        ui->vgrid->setCurrentIndex(index);
        ui->vgrid->scrollTo(index);
    }
}

void TKVView::closeWindow()
{
    if (auto *child = qobject_cast<QMdiSubWindow *>(parentWidget()))
        child->close();
    else
        close();
}
