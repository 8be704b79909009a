/*
 * Lists the stored print templates of one module and previews, designs, creates, renames and
 * deletes them. Each preview or design first reruns the company query and the three copied
 * sources, then binds them to a Report local to that command. The designer stores through a
 * callback into SaveDesignedReport, which relies on m_designed, m_designedId, m_newTemplate and
 * m_kind set beforehand. Commands that change templates ask for the Design right themselves, and
 * the buttons run them inside runReported, so that a VelmoraError ends as a message box.
 */
#include "TReportSelect.h"

#include "TMyFunctionLibrary.h"
#include "ReportedAction.h"
#include "ui_TReportSelect.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>
#include <platform/connection/SqlConnection.h>
#include <platform/windows/DialogService.h>
#include <reports/engine/QueryDataSet.h>
#include <reports/engine/Report.h>
#include <reports/engine/ReportError.h>

#include <QUuid>

namespace {

// The template's id and stored kind travel on its title cell, so an edited title still leads to
// its database row.
constexpr int idRole = Qt::UserRole + 1;
constexpr int typeRole = Qt::UserRole + 2;
const QString ordinaryKind = QStringLiteral("普通");
const QString gridKind = QStringLiteral("表格");

// The text stored in b_type. designSelected compares with the same two constants, so changing one
// would leave rows already stored to the fallback on their content.
QString kindName(Rpt::ReportTemplate::Kind kind)
{
    return kind == Rpt::ReportTemplate::Kind::Grid ? gridKind : ordinaryKind;
}

} // namespace

// Members are initialised in the order the class declares them: the data module has to precede the
// queries that use its connection, and each source the data set that takes the address of its
// rows. An error from CreateDataModule is not caught by runReported below but passes to
// NewOrModReport.
TReportSelect::TReportSelect(QWidget *owner, const QString &moduleName, Vel::SqlQuery *master, Vel::SqlQuery *detail,
                             Vel::SqlQuery *sheet)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TReportSelect>())
    , m_dataModule(CreateDataModule(this))
    , m_moduleName(moduleName)
    , m_company(std::make_unique<Vel::SqlQuery>(m_dataModule->ADOConnection))
    , m_master(std::make_unique<ReportSource>(master, m_dataModule->ADOConnection))
    , m_detail(std::make_unique<ReportSource>(detail, m_dataModule->ADOConnection))
    , m_sheet(std::make_unique<ReportSource>(sheet, m_dataModule->ADOConnection))
    , m_companySet(m_company.get())
    , m_masterSet(&m_master->rows())
    , m_detailSet(&m_detail->rows())
    , m_sheetSet(&m_sheet->rows())
{
    // Every template previewed or designed here may call them.
    static const bool functionsRegistered = (TMyFunctionLibrary::registerFunctions(), true);
    Q_UNUSED(functionsRegistered);
    ui->setupUi(this);
    // The window frees itself on close, so a holder needs a guarded pointer such as the QPointer
    // in Printhall.cpp.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(442, 312);
    ui->vGrid->setColumnCount(1);
    ui->vGrid->setHorizontalHeaderLabels({QStringLiteral("报表名称")});
    ui->vGrid->horizontalHeader()->setStretchLastSection(true);
    ui->vGrid->verticalHeader()->hide();
    ui->vGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->vGrid->setSelectionMode(QAbstractItemView::SingleSelection);

    connect(ui->Button4, &QPushButton::clicked, this, [this] { runReported(this, [this] { preview(); }); });
    connect(ui->Button3, &QPushButton::clicked, this, [this] { runReported(this, [this] { designSelected(); }); });
    connect(ui->Button1, &QPushButton::clicked, this,
            [this] { runReported(this, [this] { newTemplate(Rpt::ReportTemplate::Kind::Banded); }); });
    connect(ui->Button7, &QPushButton::clicked, this,
            [this] { runReported(this, [this] { newTemplate(Rpt::ReportTemplate::Kind::Grid); }); });
    connect(ui->Button6, &QPushButton::clicked, this, [this] { runReported(this, [this] { deleteSelected(); }); });
    connect(ui->Button5, &QPushButton::clicked, this, [this] { runReported(this, [this] { saveTitles(); }); });
    connect(ui->Button8, &QPushButton::clicked, this, [this] { setFixedWidth(582); });
    connect(ui->Button9, &QPushButton::clicked, this, [this] { setFixedWidth(452); });
    connect(ui->Button2, &QPushButton::clicked, this, &QWidget::close);
    runReported(this, [this] {
        // Templates are the company's: only the full right on the report
        // centre changes them; anyone may preview, print and export.
        const bool designs = RightsGate(*m_dataModule->ADOConnection).allows(RightsGate::reportCentre, RightsGate::Action::Design);
        // This only spares a refused click; the methods behind these buttons check the right
        // again.
        for (QPushButton *button : {ui->Button3, ui->Button1, ui->Button7, ui->Button6, ui->Button5})
            button->setEnabled(designs);
        ListModuleReports();
    });
    ui->Button4->setFocus();
}

TReportSelect::~TReportSelect() = default;

void TReportSelect::ListModuleReports()
{
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select b_ReportTitle,b_id,b_type from s_report where b_ChineseName=:b_ChineseName "
                            "order by b_ReportOrder"));
    q.paramByName(QStringLiteral("b_ChineseName")).setString(m_moduleName);
    q.open();
    // Emptied only after the query has opened, so a failing statement leaves the old list
    // standing.
    ui->vGrid->setRowCount(0);
    for (q.first(); !q.eof(); q.next()) {
        auto *item = new QTableWidgetItem(q.fieldByName(QStringLiteral("b_ReportTitle")).asString());
        item->setData(idRole, q.fieldByName(QStringLiteral("b_id")).asString());
        item->setData(typeRole, q.fieldByName(QStringLiteral("b_type")).asString());
        const int row = ui->vGrid->rowCount();
        ui->vGrid->insertRow(row);
        ui->vGrid->setItem(row, 0, item);
    }
    if (ui->vGrid->rowCount() > 0)
        ui->vGrid->selectRow(0);
}

QString TReportSelect::selectedId() const
{
    // Without a current row (-1) the first one counts; an empty list has no item and gives an
    // empty id.
    const QTableWidgetItem *item = ui->vGrid->item(qMax(0, ui->vGrid->currentRow()), 0);
    return item ? item->data(idRole).toString() : QString();
}

// Runs at the start of each preview or design, so the paper shows current data. A failing
// statement throws and ends the command before any report opens.
void TReportSelect::openReportData()
{
    m_company->close();
    m_company->setSql(QStringLiteral("select * from b_setcompany where b_id=:b_id"));
    m_company->paramByName(QStringLiteral("b_id")).setString(QStringLiteral("1"));
    m_company->open();
    m_master->refresh();
    m_detail->refresh();
    m_sheet->refresh();
}

QByteArray TReportSelect::templateContent(const QString &id)
{
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select b_ReportContent from s_Report where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(id);
    q.open();
    return q.isEmpty() ? QByteArray() : q.field(0).value().toByteArray();
}

void TReportSelect::preview()
{
    if (ui->vGrid->rowCount() == 0)
        return;
    openReportData();
    Rpt::Report report;
    report.load(templateContent(selectedId()));
    // Not the name stored inside the file, which may come from elsewhere.
    report.setTitle(m_moduleName + QStringLiteral(" - ")
                    + ui->vGrid->item(qMax(0, ui->vGrid->currentRow()), 0)->text());
    bindData(report);
    report.showPreview(this);
}

void TReportSelect::designSelected()
{
    RightsGate(*m_dataModule->ADOConnection).require(RightsGate::reportCentre, RightsGate::Action::Design);
    if (ui->vGrid->rowCount() == 0)
        return;
    // Fixed now, so that a store writes to this template whatever row is current by then.
    m_designedId = selectedId();
    m_newTemplate = false;
    openReportData();
    const QByteArray content = templateContent(m_designedId);
    Rpt::Report report;
    report.load(content);
    // An imported template (no b_type) opens in the kind its content declares.
    const QString type = ui->vGrid->item(ui->vGrid->currentRow(), 0)->data(typeRole).toString();
    m_kind = type == gridKind ? Rpt::ReportTemplate::Kind::Grid
             : type == ordinaryKind ? Rpt::ReportTemplate::Kind::Banded
                                    : Rpt::ReportTemplate::declaredKind(content);
    report.layout().name = ui->vGrid->item(ui->vGrid->currentRow(), 0)->text();
    bindData(report);
    design(report);
}

void TReportSelect::newTemplate(Rpt::ReportTemplate::Kind kind)
{
    RightsGate(*m_dataModule->ADOConnection).require(RightsGate::reportCentre, RightsGate::Action::Design);
    // Makes the first store insert a row; until then nothing of the new template is in the
    // database.
    m_newTemplate = true;
    openReportData();
    m_kind = kind;
    Rpt::Report report(kind == Rpt::ReportTemplate::Kind::Grid ? Rpt::ReportTemplate::newGrid()
                                                               : Rpt::ReportTemplate::newBanded());
    bindData(report);
    design(report);
}

// The data sets belong to the window and were given the address of each row store, so a new Report
// sees the rows of the last refresh without building them anew.
void TReportSelect::bindData(Rpt::Report &report)
{
    report.setDataSet(QStringLiteral("Company"), &m_companySet);
    report.setDataSet(QStringLiteral("Master"), &m_masterSet);
    report.setDataSet(QStringLiteral("Detail"), &m_detailSet);
    report.setDataSet(QStringLiteral("Sheet"), &m_sheetSet);
}

void TReportSelect::design(Rpt::Report &report)
{
    // Points at the caller's local Report, so it is valid only while design runs;
    // SaveDesignedReport reads the layout through it.
    m_designed = &report;
    // A store that failed is reported and leaves the designer unsaved, so
    // its changes are still offered for saving on close.
    report.design(
        [this](QString &name, bool saveAs, bool &saved) {
            try {
                SaveDesignedReport(name, saveAs, saved);
            } catch (const Vel::VelmoraError &e) {
                saved = false;
                Vel::DialogService::error(e.message(), this);
            }
        },
        this);
    m_designed = nullptr;
    ListModuleReports();
}

void TReportSelect::SaveDesignedReport(QString &name, bool saveAs, bool &saved)
{
    // A save under another name is declined: saved is false and no row is written.
    if (saveAs) {
        saved = false;
        return;
    }
    if (!m_designed)
        return;
    // Asked at each store as well, since the right may have changed while the designer was open.
    RightsGate(*m_dataModule->ADOConnection).require(RightsGate::reportCentre, RightsGate::Action::Design);
    const QByteArray content = m_designed->save();
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    if (m_newTemplate) {
        const QString id = QUuid::createUuid().toString();
        q.setSql(QStringLiteral("insert into s_report (b_id,b_ChineseName,b_ReportTitle,b_ReportContent,b_type) "
                                "values (:b_id,:b_ChineseName,:b_ReportTitle,:b_ReportContent,:b_type)"));
        q.paramByName(QStringLiteral("b_id")).setString(id);
        q.paramByName(QStringLiteral("b_ChineseName")).setString(m_moduleName);
        q.paramByName(QStringLiteral("b_ReportTitle")).setString(name);
        q.paramByName(QStringLiteral("b_ReportContent")).setBlob(content);
        q.paramByName(QStringLiteral("b_type")).setString(kindName(m_kind));
        q.execSql();
        // A second store now updates the id just inserted instead of adding another template.
        // Cleared only after execSql, so a failed insert is tried as an insert again.
        m_newTemplate = false;
        m_designedId = id;
    } else {
        // Only the content is written; the title changes through saveTitles.
        q.setSql(QStringLiteral("Update  s_report set b_ReportContent=:b_ReportContent where b_id=:b_id"));
        q.paramByName(QStringLiteral("b_ReportContent")).setBlob(content);
        q.paramByName(QStringLiteral("b_id")).setString(m_designedId);
        q.execSql();
    }
}

// HandOverReport offers the queries to each open report window, and only one that was handed these
// same three takes them. A caller query freed since then reads as null in its QPointer, so a new
// one at the same address does not match. Nothing is run here: the new values count from the next
// openReportData.
void TReportSelect::handOverAgain(const Vel::SqlQuery *master, const Vel::SqlQuery *detail,
                                  const Vel::SqlQuery *sheet)
{
    if (!m_master->isFrom(master) || !m_detail->isFrom(detail) || !m_sheet->isFrom(sheet))
        return;
    m_master->handOver();
    m_detail->handOver();
    m_sheet->handOver();
}

void TReportSelect::deleteSelected()
{
    RightsGate(*m_dataModule->ADOConnection).require(RightsGate::reportCentre, RightsGate::Action::Design);
    // The empty list is tested first, so no question is asked when there is nothing to delete.
    if (ui->vGrid->rowCount() == 0
        || !Vel::DialogService::askYesNo(QStringLiteral("您确认要删除该条数据吗?"), this))
        return;
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("delete from s_report where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(selectedId());
    q.execSql();
    ListModuleReports();
}

void TReportSelect::saveTitles()
{
    RightsGate(*m_dataModule->ADOConnection).require(RightsGate::reportCentre, RightsGate::Action::Design);
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    // The statement is set once and only its values change from row to row. Every title is
    // written, edited or not, and a failing update ends the loop, leaving the rows below it
    // unsent.
    q.setSql(QStringLiteral("update s_report set b_ReportTitle=:b_ReportTitle where b_id=:b_id"));
    for (int row = 0; row < ui->vGrid->rowCount(); ++row) {
        const QTableWidgetItem *item = ui->vGrid->item(row, 0);
        q.paramByName(QStringLiteral("b_ReportTitle")).setString(item->text());
        q.paramByName(QStringLiteral("b_id")).setString(item->data(idRole).toString());
        q.execSql();
    }
}
