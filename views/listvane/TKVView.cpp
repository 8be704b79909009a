/*
 * Joins a category tree, a record grid and the record commands over one data module. Choosing a
 * category runs a query for its rows, while buttons and menu actions go to the grid's list object
 * or to the category commands. A record dropped on the tree is moved by an update, and a broadcast
 * record change refreshes the list. The constructor wires all of this before FormShow loads the
 * first data, and the handlers share the tree's current item as their state.
 */
#include "TKVView.h"

#include "CategoryCommands.h"
#include "GridLayout.h"
#include "ListGrid.h"
#include "ListGridModel.h"
#include "ui_TKVView.h"

#include <framework/data/KV_FunLib.h>
#include <framework/data/TDMObj.h>
#include <framework/records/ReportCentre.h>
#include <framework/rights/RightsGate.h>
#include <masterdata/Rosterkeep.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/RecordBroadcaster.h>
#include <platform/sql/SqlQuery.h>

#include <QApplication>
#include <QUuid>

// Any level other than Full makes the window read-only for its whole life. The drag token is new
// for each window and goes to both the grid model and the tree, so the two share a value that no
// other window has.
TKVView::TKVView(const QString &tableName, const QString &categoryTable, const QString &caption,
                 std::unique_ptr<TDMObj> dataModule, RightsGate::Level level, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TKVView>())
    , TableName(tableName)
    , CategoryTable(categoryTable)
    , m_dragToken(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
    , m_dataModule(dataModule.release())
    , m_readOnly(level != RightsGate::Level::Full)
{
    ui->setupUi(this);
    setWindowTitle(caption);
    // The module was released from its unique_ptr above, so from here the window owns it as a
    // child. Children are deleted after the members, so Adapter and m_categories are gone before
    // the connection is.
    m_dataModule->setParent(this);
    DMObj = m_dataModule;
    m_model = new ListGridModel(m_dragToken, this);
    m_list = new ListGrid(m_dataModule->ADOConnection, TableName, ui->vgrid, m_model, ui->ComboBox1, ui->Edit1, this);
    m_list->setFactory([this] { return adapter(); });
    ui->TreeView1->setDragToken(m_dragToken);
    // The grid takes the room; the tree keeps what its names need.
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    // The grid gets the rest of the width but at least 300: a window 800 wide gives 170 and 630,
    // one 400 wide gives 170 and 300.
    ui->splitter->setSizes({170, qMax(width() - 170, 300)});
    ui->TreeView1->setSource(m_dataModule->ADOConnection, CategoryTable);
    // Needs m_list and the tree's source, so it comes after both.
    m_categories = std::make_unique<CategoryCommands>(ui->TreeView1, m_dataModule->ADOConnection, m_list->table(), TableName);

    ui->vgrid->addActions({ui->MPopNewRecord, ui->MPopModRecord, ui->MPopDelRecord, ui->N4});
    ui->TreeView1->addActions({ui->N1, ui->N2, ui->N3});

    // Wraps a command in ListGrid::guarded and connects it. The inner lambda copies the command,
    // since the reference would dangle once the constructor returns; with this as context, the
    // connection ends with the window.
    const auto on = [this](auto *sender, auto signal, const std::function<void()> &command) {
        connect(sender, signal, this, [command] { ListGrid::guarded(command); });
    };
    on(ui->SpeedButton1, &QAbstractButton::clicked, [this] { AddRecord(); });
    on(ui->MPopNewRecord, &QAction::triggered, [this] { AddRecord(); });
    on(ui->SpeedButton2, &QAbstractButton::clicked, [this] { m_list->openRecord(); });
    on(ui->MPopModRecord, &QAction::triggered, [this] { m_list->openRecord(); });
    on(ui->vgrid, &QAbstractItemView::doubleClicked, [this] { m_list->openRecord(); });
    on(ui->SpeedButton3, &QAbstractButton::clicked, [this] { DeleteRecord(); });
    on(ui->MPopDelRecord, &QAction::triggered, [this] { DeleteRecord(); });
    on(ui->SpeedButton4, &QAbstractButton::clicked, [this] { m_list->filter(); });
    on(ui->SpeedButton5, &QAbstractButton::clicked, [this] { Print(); });
    on(ui->SpeedButton7, &QAbstractButton::clicked, [this] { ListGrid::closeWindow(this); });
    on(ui->N4, &QAction::triggered, [this] { m_list->saveLayout(); });
    on(ui->N1, &QAction::triggered, [this] { m_categories->NewCategory(); });
    on(ui->N2, &QAction::triggered, [this] { m_categories->EditCategory(); });
    on(ui->N3, &QAction::triggered, [this] { m_categories->DeleteCategory(); });
    connect(m_model, &Vel::PagedListModel::countChanged, this, &TKVView::ShowRecordCount);
    connect(ui->TreeView1, &CategoryTree::categoryChanged, this, [this](QTreeWidgetItem *node) {
        ListGrid::guarded([this, node] { ListCategory(CategoryTree::categoryId(node)); });
    });
    connect(ui->TreeView1, &CategoryDropTree::recordDropped, this,
            [this](QTreeWidgetItem *node, const QString &id) { ListGrid::guarded([=, this] { MoveRecord(node, id); }); });
    connect(&Vel::RecordBroadcaster::instance(), &Vel::RecordBroadcaster::recordChanged, this,
            [this](const QString &id) { ListGrid::guarded([this, id] { WMRecordChanged(id); }); });

    // Runs last so that signals raised while loading find their handlers connected.
    ListGrid::guarded([this] { FormShow(); });
}

// Defaulted here, where the types held by the unique_ptr members are complete.
TKVView::~TKVView() = default;

void TKVView::FormShow()
{
    ApplyUserRight();
    // The flat category table cannot be edited here.
    if (ui->TreeView1->isFlat() || m_readOnly)
        ui->TreeView1->setContextMenuPolicy(Qt::NoContextMenu);
    ui->TreeView1->LoadCategoryTree();
    BuildGridColumns();
    m_list->loadSearchFields();
}

// Short of "完全" the list only shows and opens, and no row can be dragged
// to another category: the record objects, the category commands and the
// category move refuse the rest whatever asks them.
void TKVView::ApplyUserRight()
{
    // MPopModRecord and N4 are left out on purpose of this list: opening a record and saving the
    // layout stay possible for a read-only user.
    for (QAction *command : {ui->MPopNewRecord, ui->MPopDelRecord, ui->N1, ui->N2, ui->N3})
        command->setEnabled(!m_readOnly);
    ui->SpeedButton1->setEnabled(!m_readOnly);
    ui->SpeedButton3->setEnabled(!m_readOnly);
    ui->vgrid->setDragEnabled(!m_readOnly);
}

void TKVView::BuildGridColumns()
{
    m_list->setColumns(GridLayout(m_dataModule->ADOConnection, TableName).load());
}

// With the current item at level 0 no query runs and the grid keeps its rows. The table name
// cannot be a bound parameter, so it is put into the text, while the category id is bound.
void TKVView::ListCategory(const QString &categoryId)
{
    if (CategoryTree::level(ui->TreeView1->currentItem()) == 0)
        return;
    m_list->list(QStringLiteral("select * from %1 where B_cateID=:B_cateID").arg(m_list->table()),
                 {{QStringLiteral("B_cateID"), categoryId}});
}

void TKVView::ShowRecordCount()
{
    // A long list is counted right after its first rows show.
    ui->recordCount->setText(m_model->isCountKnown() ? QStringLiteral("记录数:%1").arg(m_model->totalRows())
                                                     : QStringLiteral("记录数:…"));
}

QString TKVView::SelectedCategoryID() const
{
    return ui->TreeView1->selectedCategoryId();
}

// The window keeps ownership, so callers must not delete the result. Should CreateObj return null,
// the next call tries again.
IRecordInterFace *TKVView::adapter()
{
    // Made at the first use: a factory holds a connection of its own.
    if (!Adapter)
        Adapter.reset(CreateObj(qApp, nullptr));
    return Adapter.get();
}

// A new record is filed under the selected category, so nothing happens while the current item is
// at level 0.
void TKVView::AddRecord()
{
    if (CategoryTree::level(ui->TreeView1->currentItem()) == 0)
        return;
    m_list->newRecord(SelectedCategoryID(), QStringLiteral("22"));
}

void TKVView::DeleteRecord()
{
    // Whatever the list showed is read again, so a deleted row leaves it.
    if (m_list->deleteRecord())
        m_list->relist();
}

// The report centre gets the listing's statement in all three places; it
// copies it, and guards the query, which closes with this window.
void TKVView::Print()
{
    if (const auto report = ReportCentre::newOrModReport())
        report(windowTitle(), m_list->listQuery(), m_list->listQuery(), m_list->listQuery());
}

// Files the record under the category it was dropped on. The right is asked for again at the time
// of the move, ahead of the update, instead of relying on m_readOnly from the opening. The table
// updated is the one named by the module id, which need not equal TableName.
void TKVView::MoveRecord(QTreeWidgetItem *node, const QString &recordId)
{
    // The module id names the table a record is saved in.
    DMObj = m_dataModule;
    // DMObj is shared beyond this window and each new list window points it at its own module,
    // hence the assignment before this call.
    const QString moduleId = KV_FunLib::GetModuleID(TableName);
    RightsGate(*m_dataModule->ADOConnection).require(moduleId, RightsGate::Action::Change);
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("update  %1  set B_CateID=:B_CateID where B_ID=:B_ID")
                 .arg(m_dataModule->ADOConnection->checkedTable(moduleId)));
    q.paramByName(QStringLiteral("B_CateID")).setString(CategoryTree::categoryId(node));
    q.paramByName(QStringLiteral("B_ID")).setString(recordId);
    q.execSql();
    // Selecting the category again refreshes a list that may still show the moved row.
    if (ui->TreeView1->currentItem())
        ui->TreeView1->reselect();
}

// The broadcast carries only an id, not a table, so each open list window refreshes, even for a
// record it does not hold. The list is refreshed first and the record focused afterwards, so that
// the focus lands on the new rows.
void TKVView::WMRecordChanged(const QString &recordId)
{
    if (ui->TreeView1->currentItem())
        ui->TreeView1->reselect();
    m_list->focusRecord(recordId);
}
