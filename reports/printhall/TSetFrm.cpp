/*
 * Keeps the report templates of table s_report: a tree of modules on one side and a grid with the
 * chosen module's templates on the other. Choosing a tree item fills the grid, and the commands
 * then act on the current grid row, on the whole grid or, for an import, on the chosen module.
 * Each grid row carries its b_id hidden in the title cell, which is how an edited or selected row
 * finds its table row again. Deleting, saving and importing demand the design right themselves,
 * whatever the buttons show; listing and exporting do not ask for it.
 */
#include "TSetFrm.h"

#include "TLoadReportFrm.h"
#include "ReportedAction.h"
#include "ui_TSetFrm.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>
#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>
#include <reports/engine/ReportError.h>
#include <reports/engine/ReportExport.h>
#include <reports/engine/ReportTemplate.h>

#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace {

// The b_id of a template lies in its title cell under this role. currentId and SaveTemplates read
// it there, so code that replaces a title item must set the role again.
constexpr int idRole = Qt::UserRole + 1;
// The order must match the header labels set in the constructor, since these values serve as grid
// column indexes.
enum Column { Title, Order };

} // namespace

TSetFrm::TSetFrm(QWidget *owner)
    : QWidget(owner, Qt::Window)
    , ui(std::make_unique<Ui::TSetFrm>())
    , m_dataModule(CreateDataModule(this))
{
    ui->setupUi(this);
    // Closing the window destroys it, so a pointer to it must not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->vGrid->setColumnCount(2);
    ui->vGrid->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("报表顺序")});
    ui->vGrid->horizontalHeader()->setStretchLastSection(true);
    ui->vGrid->setColumnWidth(Title, 300);
    ui->vGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->vGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->splitter->setStretchFactor(1, 1);
    // Connected before the tree is loaded, so the selection made at the end of LoadModuleTree
    // already passes through ShowModuleTemplates.
    connect(ui->treeview1, &QTreeWidget::currentItemChanged, this,
            [this] { runReported(this, [this] { ShowModuleTemplates(); }); });
    connect(ui->SpeedButton6, &QToolButton::clicked, this, [this] { runReported(this, [this] { DeleteTemplate(); }); });
    connect(ui->SpeedButton4, &QToolButton::clicked, this, [this] { runReported(this, [this] { ImportTemplateFile(); }); });
    connect(ui->SpeedButton8, &QToolButton::clicked, this, [this] { runReported(this, [this] { ExportTemplateFile(); }); });
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [this] { runReported(this, [this] { SaveTemplates(); }); });
    connect(ui->SpeedButton10, &QToolButton::clicked, this, &QWidget::close);
    runReported(this, [this] {
        // This only sets what the window offers. The export button is left out of the list because
        // ExportTemplateFile needs no design right.
        const bool designs = RightsGate(*m_dataModule->ADOConnection).allows(RightsGate::reportCentre, RightsGate::Action::Design);
        for (QToolButton *button : {ui->SpeedButton6, ui->SpeedButton4, ui->SpeedButton1})
            button->setEnabled(designs);
        // Titles and orders are shown, not edited, without the right to save them.
        if (!designs)
            ui->vGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        LoadModuleTree();
    });
}

TSetFrm::~TSetFrm() = default;

// Builds a tree of two levels: one heading and, below it, each distinct module name.
// selectedModule tells a module from the heading by this depth, so a further level would need a
// change there too.
void TSetFrm::LoadModuleTree()
{
    ui->treeview1->clear();
    auto *root = new QTreeWidgetItem(ui->treeview1, {QStringLiteral("报表清单")});
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select DISTINCT b_ChineseName from s_Report"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        new QTreeWidgetItem(root, {q.field(0).asString()});
    ui->treeview1->expandAll();
    // With the heading as current item selectedModule is empty, so no templates are fetched until
    // a module is chosen.
    ui->treeview1->setCurrentItem(root);
    ui->treeview1->setFocus();
}

// Empty when nothing is current or the heading is, as the heading has no parent; callers take
// empty as "no module chosen".
QString TSetFrm::selectedModule() const
{
    const QTreeWidgetItem *item = ui->treeview1->currentItem();
    return item && item->parent() ? item->text(0) : QString();
}

// Without a current row currentRow() is -1, item() then gives null, and the id comes back empty.
QString TSetFrm::currentId() const
{
    const QTableWidgetItem *item = ui->vGrid->item(ui->vGrid->currentRow(), Title);
    return item ? item->data(idRole).toString() : QString();
}

void TSetFrm::ShowModuleTemplates()
{
    const QString module = selectedModule();
    if (module.isEmpty())
        return;
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select b_ReportTitle,b_id,b_ReportOrder from s_report where b_ChineseName=:b_ChineseName"));
    q.paramByName(QStringLiteral("b_ChineseName")).setString(module);
    q.open();
    // The old rows go only after the query has opened; if open throws, the grid still shows what
    // it had.
    ui->vGrid->setRowCount(0);
    for (q.first(); !q.eof(); q.next()) {
        const int row = ui->vGrid->rowCount();
        ui->vGrid->insertRow(row);
        auto *title = new QTableWidgetItem(q.fieldByName(QStringLiteral("b_ReportTitle")).asString());
        title->setData(idRole, q.fieldByName(QStringLiteral("b_id")).asString());
        ui->vGrid->setItem(row, Title, title);
        ui->vGrid->setItem(row, Order, new QTableWidgetItem(q.fieldByName(QStringLiteral("b_ReportOrder")).asString()));
    }
    // Selecting a row also makes it current, which currentId depends on for delete and export.
    if (ui->vGrid->rowCount() > 0)
        ui->vGrid->selectRow(0);
}

void TSetFrm::DeleteTemplate()
{
    // Asked before the confirmation, so the question is put only once the right has been
    // established.
    RightsGate(*m_dataModule->ADOConnection).require(RightsGate::reportCentre, RightsGate::Action::Design);
    if (!Vel::DialogService::askYesNo(QStringLiteral("您确认要删除吗?"), this))
        return;
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("delete from s_Report where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(currentId());
    q.execSql();
    ShowModuleTemplates();
}

// Writes each grid row back by its hidden id, changed or not, through one statement whose
// parameters are set anew per row.
void TSetFrm::SaveTemplates()
{
    RightsGate(*m_dataModule->ADOConnection).require(RightsGate::reportCentre, RightsGate::Action::Design);
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("update s_report set b_ReportTitle=:b_ReportTitle, b_ReportOrder=:b_ReportOrder where b_id=:b_id"));
    for (int row = 0; row < ui->vGrid->rowCount(); ++row) {
        const QString order = ui->vGrid->item(row, Order) ? ui->vGrid->item(row, Order)->text().trimmed() : QString();
        bool ok = false;
        const int number = order.toInt(&ok);
        // Blank is allowed, while other text must be an integer: " 3 " is trimmed and gives 3,
        // "3a" throws.
        if (!order.isEmpty() && !ok)
            throw Vel::VelmoraError(QStringLiteral("报表顺序“%1”不是整数").arg(order));
        q.paramByName(QStringLiteral("b_ReportTitle")).setString(ui->vGrid->item(row, Title)->text());
        // A blank order is stored as null. toInt yields 0 for it, so passing number alone would
        // turn "no order" into order 0.
        q.paramByName(QStringLiteral("b_ReportOrder")).setValue(order.isEmpty() ? QVariant() : QVariant(number));
        q.paramByName(QStringLiteral("b_id")).setString(ui->vGrid->item(row, Title)->data(idRole).toString());
        q.execSql();
    }
}

void TSetFrm::ExportTemplateFile()
{
    const QString id = currentId();
    if (id.isEmpty())
        return; // no template: nothing to write
    const QString title = ui->vGrid->item(ui->vGrid->currentRow(), Title)->text();
    const QString file = Vel::DialogService::saveFileName(QStringLiteral("导出"), Rpt::ReportExport::startFolder(),
                                                          QStringLiteral("rmf (*.rmf)"), QStringLiteral("rmf"), this, title);
    if (file.isEmpty())
        return;
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select * from s_report where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(id);
    q.open();
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // failed export leaves an existing file as it was.
    QSaveFile out(file);
    // The steps run left to right and stop at the first failure; commit is reached only after a
    // successful write.
    if (!out.open(QIODevice::WriteOnly)
        || out.write(q.fieldByName(QStringLiteral("b_ReportContent")).value().toByteArray()) < 0 || !out.commit())
        throw Vel::VelmoraError(QStringLiteral("无法写入文件“%1”：%2").arg(file, out.errorString()));
    ShowModuleTemplates();
}

void TSetFrm::ImportTemplateFile()
{
    RightsGate(*m_dataModule->ADOConnection).require(RightsGate::reportCentre, RightsGate::Action::Design);
    const QString module = selectedModule();
    if (module.isEmpty())
        return;
    TLoadReportFrm dialog(this);
    if (Vel::DialogService::exec(&dialog) != QDialog::Accepted)
        return;
    // Only a file the engine can read is stored, and nothing is read past
    // the largest template the engine takes.
    QFile in(dialog.fileName());
    // Tested by size before opening, so an oversized file is refused without being read.
    if (in.size() > Rpt::ReportTemplate::maxBytes)
        throw Vel::VelmoraError(QStringLiteral("模板文件“%1”过大").arg(dialog.fileName()));
    if (!in.open(QIODevice::ReadOnly))
        throw Vel::VelmoraError(QStringLiteral("无法读取文件“%1”：%2").arg(dialog.fileName(), in.errorString()));
    // One byte more than the limit is requested, so a file that grew after the size test yields a
    // length above the limit instead of being cut to one that seems to fit.
    const QByteArray content = in.read(Rpt::ReportTemplate::maxBytes + 1);
    // The loaded template is dropped; the call stands here for its exception, which must come
    // before the insert.
    Rpt::ReportTemplate::load(content);
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    // No b_ReportOrder is given; an order can be entered in the grid later and stored by
    // SaveTemplates.
    q.setSql(QStringLiteral("insert into s_report (b_id,b_ChineseName,b_ReportTitle,b_ReportContent) "
                            "values (:b_id,:b_ChineseName,:b_ReportTitle,:b_ReportContent)"));
    // A fresh id per import, so importing the same file twice adds two templates and overwrites
    // neither.
    q.paramByName(QStringLiteral("b_id")).setString(QUuid::createUuid().toString());
    q.paramByName(QStringLiteral("b_ChineseName")).setString(module);
    q.paramByName(QStringLiteral("b_ReportTitle")).setString(dialog.description());
    q.paramByName(QStringLiteral("b_ReportContent")).setBlob(content);
    q.execSql();
}
