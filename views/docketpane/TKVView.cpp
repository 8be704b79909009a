/*
 * Runs the list window of one document table. The constructor wires buttons and menu actions to
 * the commands, then loads in a fixed order: rights, columns, rows, search fields. Rows reach the
 * grid through ListGrid and the document model, whose count changes refresh the footer sums. New,
 * open and delete go through a plug-in chosen by table name, archive and submit through
 * DocumentState, and a broadcast record change lists the documents anew.
 */
#include "TKVView.h"

#include "DocumentListModel.h"
#include "DocumentState.h"
#include "ui_TKVView.h"

#include <views/listvane/GridLayout.h>
#include <views/listvane/ListGrid.h>

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>
#include <trade/buyledger/Buyledger.h>
#include <trade/quotaline/Quotaline.h>
#include <trade/shipscribe/Shipscribe.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/RecordBroadcaster.h>
#include <platform/core/Session.h>
#include <platform/values/NumberText.h>
#include <platform/windows/DialogService.h>

#include <QApplication>

using Vel::DialogService;

namespace {

const QString viewColor = QStringLiteral("viewcolor");
const QString submitRefused = QStringLiteral("归档或审核通过的记录不能再送审");
const QString documentGone = QStringLiteral("该单据已不存在，可能已被他人删除。");

// A sum as its column shows numbers: with the column's places, else as a
// number column keeps it.
QString sumText(const QVariant &value, int decimals)
{
    const double sum = value.toDouble();
    // A negative number of places means that the column sets none.
    return decimals >= 0 ? Vel::NumberText::format(sum, decimals) : Vel::NumberText::stored(sum);
}

} // namespace

TKVView::TKVView(const QString &tableName, const QString &caption, std::unique_ptr<TDMObj> dataModule,
                 RightsGate::Level level, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TKVView>())
    , TableName(tableName)
    , m_readOnly(level != RightsGate::Level::Full)
    , m_dataModule(dataModule.release())
{
    ui->setupUi(this);
    setWindowTitle(caption);
    // The module was released from its unique_ptr, so from here the window owns it as a child and
    // deletes it.
    m_dataModule->setParent(this);
    DMObj = m_dataModule;
    m_model = new DocumentListModel(this);
    m_list = new ListGrid(m_dataModule->ADOConnection, TableName, ui->vgrid, m_model, ui->ComboBox1, ui->Edit1, this);
    // Handed over as a function, not as a finished object, so the plug-in can wait until it is
    // needed.
    m_list->setFactory([this] { return adapter(); });
    ui->footer->setGrid(ui->vgrid);
    ui->vgrid->addActions({ui->MPopNewRecord, ui->MPopModRecord, ui->MPopDelRecord, ui->N1});

    // The inner lambda takes no arguments, so signals with different ones, such as clicked and
    // doubleClicked, connect alike. With the window as context, the connections end when it is
    // destroyed.
    const auto on = [this](auto *sender, auto signal, const std::function<void()> &command) {
        connect(sender, signal, this, [command] { ListGrid::guarded(command); });
    };
    on(ui->SpeedButton1, &QAbstractButton::clicked, [this] { AddRecord(); });
    on(ui->MPopNewRecord, &QAction::triggered, [this] { AddRecord(); });
    on(ui->SpeedButton2, &QAbstractButton::clicked, [this] { OpenRecord(); });
    on(ui->MPopModRecord, &QAction::triggered, [this] { OpenRecord(); });
    on(ui->vgrid, &QAbstractItemView::doubleClicked, [this] { OpenRecord(); });
    on(ui->SpeedButton3, &QAbstractButton::clicked, [this] { DeleteRecord(); });
    on(ui->MPopDelRecord, &QAction::triggered, [this] { DeleteRecord(); });
    on(ui->SpeedButton4, &QAbstractButton::clicked, [this] { m_list->filter(); });
    on(ui->SpeedButton5, &QAbstractButton::clicked, [this] { Archive(); });
    on(ui->SpeedButton10, &QAbstractButton::clicked, [this] { Submit(); });
    on(ui->SpeedButton7, &QAbstractButton::clicked, [this] { ListGrid::closeWindow(this); });
    on(ui->N1, &QAction::triggered, [this] { m_list->saveLayout(); });
    // The sums come after the rows: the footer marks them pending until
    // they do.
    connect(m_model, &Vel::PagedListModel::countChanged, this, &TKVView::ShowSums);
    // The broadcaster is shared by the whole program; naming this window as the receiver drops the
    // connection when the window goes.
    connect(&Vel::RecordBroadcaster::instance(), &Vel::RecordBroadcaster::recordChanged, this,
            [this](const QString &id) { ListGrid::guarded([this, id] { WMRecordChanged(id); }); });

    // Comes last, when model, footer and signals are in place, so the first listing already
    // reaches ShowSums.
    ListGrid::guarded([this] { FormShow(); });
}

// Defined here because deleting the form needs its full type, which the header only declares.
TKVView::~TKVView() = default;

void TKVView::FormShow()
{
    // The right comes first: whatever fails later, a read-only user never
    // gets the commands.
    ApplyUserRight();
    BuildGridColumns();
    LoadList();
    m_list->loadSearchFields();
}

void TKVView::ApplyUserRight()
{
    LoginUserID = Vel::Session::instance().userId();
    // Open, filter and close stay enabled for a read-only user.
    for (QWidget *command : {static_cast<QWidget *>(ui->SpeedButton1), static_cast<QWidget *>(ui->SpeedButton3),
                             static_cast<QWidget *>(ui->SpeedButton5), static_cast<QWidget *>(ui->SpeedButton10)})
        command->setEnabled(!m_readOnly);
    ui->MPopNewRecord->setEnabled(!m_readOnly);
    ui->MPopDelRecord->setEnabled(!m_readOnly);
}

void TKVView::BuildGridColumns()
{
    // The colour column stays first and hidden; the list keeps no sort of
    // its own.
    GridColumn colour;
    colour.fieldName = viewColor;
    colour.visible = false;
    // The model reads each row's colour from column 0, so this entry must stay at the front.
    QList<GridColumn> columns{colour};
    QList<int> summed;
    for (GridColumn column : GridLayout(m_dataModule->ADOConnection, TableName).load()) {
        column.sorted = GridColumn::Unsorted;
        // The size before the append is the index the column is about to get: the first dictionary
        // column gets 1, as the colour column holds 0.
        if (column.summed)
            summed << int(columns.size());
        columns << column;
    }
    m_list->setColumns(columns);
    m_model->setSummedColumns(summed);
}

void TKVView::LoadList()
{
    // The null test keeps documents that have no state yet; the inequality alone would drop them.
    m_list->list(QStringLiteral("select * from %1 where (s_state<>:s_state or s_state is null)").arg(m_list->table()),
                 {{QStringLiteral("s_state"), DocumentState::Archived}});
}

void TKVView::ShowSums()
{
    // The database sums the whole listing, not only the rows read so far.
    QHash<int, QString> texts;
    const QHash<int, QVariant> sums = m_model->sums();
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        texts.insert(it.key(), sumText(it.value(), m_model->pagedColumns().value(it.key()).decimals));
    ui->footer->setSums(texts);
    // Summed columns count as pending until the model knows its sums; one that already has a text
    // shows the text.
    ui->footer->setPending(m_model->areSumsKnown() ? QList<int>() : m_model->sumColumns());
}

IRecordInterFace *TKVView::adapter()
{
    // The flag records the attempt, because null is a valid result for a table without a plug-in
    // and must not be sought again. It is set after the call, so a factory that throws is tried
    // again at the next use.
    if (!m_adapterMade) {
        Adapter.reset(CreatePlugInAdapter());
        m_adapterMade = true;
    }
    return Adapter.get();
}

IRecordInterFace *TKVView::CreatePlugInAdapter() const
{
    // Upper case makes the match independent of the caller's spelling: wx_quote and WX_QUOTE get
    // the same plug-in. A table not named below gets null.
    const QString name = TableName.toUpper();
    if (name == QLatin1String("WX_QUOTE") || name == QLatin1String("WX_SALESCONFIRM")
        || name == QLatin1String("V_WX_SAMPLEMAIN"))
        return CreateWXObj(qApp, nullptr);
    if (name == QLatin1String("CG_STOCK"))
        return CreateCGObj(qApp, nullptr);
    if (name == QLatin1String("DOC_DOCUMENT"))
        return CreateDocobj(qApp, nullptr);
    return nullptr;
}

void TKVView::AddRecord()
{
    // The kind numbers a new document itself; the two texts are placeholders.
    m_list->newRecord(QStringLiteral("test"), QStringLiteral("22"));
}

void TKVView::OpenRecord()
{
    m_list->openRecord();
}

void TKVView::DeleteRecord()
{
    if (!m_readOnly && m_list->deleteRecord())
        LoadList();
}

bool TKVView::ask(const QString &question)
{
    // Any answer but Yes counts as no.
    return DialogService::message(DialogService::Kind::Confirmation, question, QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::NoButton, this)
        == QMessageBox::Yes;
}

void TKVView::Archive()
{
    const QString id = m_list->focusedRecordId();
    if (m_readOnly || id.isEmpty() || !ask(QStringLiteral("您确认要归档该条数据吗?")))
        return;
    // No refused states are passed, so a document can be archived from any state, and false can
    // only mean that it is gone.
    if (!DocumentState(m_dataModule->ADOConnection, TableName).write(id, DocumentState::Archived))
        DialogService::information(documentGone, this);
    // The listing leaves out archived documents, so the row disappears here.
    LoadList();
}

void TKVView::Submit()
{
    const QString id = m_list->focusedRecordId();
    if (m_readOnly || id.isEmpty())
        return;
    // One object serves both the reads and the write, so the registry is asked once.
    DocumentState state(m_dataModule->ADOConnection, TableName);
    const QStringList refused{DocumentState::Archived, DocumentState::Approved};
    // The stored state counts, not the one the list showed.
    QString current;
    if (!state.read(id, &current)) {
        DialogService::information(documentGone, this);
        LoadList();
        return;
    }
    // Tested before the question, so the user is not asked to confirm what would be refused
    // anyway.
    if (refused.contains(current)) {
        DialogService::information(submitRefused, this);
        return;
    }
    if (!ask(QStringLiteral("您确认要送审该条数据吗?")))
        return;
    // The state may change while the question is open, so the write refuses the same states again.
    // After a false, a second read tells the cases apart: a row still there means a refused state,
    // no row means the document is gone.
    if (!state.write(id, DocumentState::Submitted, refused))
        DialogService::information(state.read(id, &current) ? submitRefused : documentGone, this);
    LoadList();
}

void TKVView::WMRecordChanged(const QString &recordId)
{
    LoadList();
    // Listing anew replaces the rows, so the focus can only be set afterwards.
    m_list->focusRecord(recordId);
}
