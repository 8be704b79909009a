/*
 * Runs a grouped statistic and shows it in a grid with a footer of totals. query() takes the
 * statement from the condition dialog, sets up the grouping's columns, then reloads the model
 * around q_view; the footer is refilled from the grouping model after each reload. Column setup
 * and the footer share m_columns, whose positions serve as column numbers throughout. output()
 * wraps the statement last run in q_view into q_report, so a query must have succeeded before it
 * has anything to hand over.
 */
#include "Ttjviewfrm.h"
#include "ui_Ttjviewfrm.h"

#include "Ttjconditionfrm.h"

#include <reports/groupcolumns/GroupColumns.h>
#include <reports/groupcolumns/Tdefviewfrm.h>

#include <framework/data/StorelinkReader.h>
#include <framework/records/ReportCentre.h>

#include <platform/connection/SqlConnection.h>
#include <platform/grouping/GroupingModel.h>
#include <platform/sql/SqlQuery.h>
#include <platform/sql/StoredSelect.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/MdiWorkspace.h>

#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlDriver>
#include <QStandardItemModel>

namespace {

// A statistic over years of lines may take longer than a stored selection;
// a minute still keeps a runaway grouping from hanging. The report runs
// the statistic again under the same limit.
constexpr std::chrono::minutes timeLimit(1);

// Each statistic is a module of its own, named as its menu command.
QString moduleOfSource(const QString &source)
{
    static const QHash<QString, QString> modules{
        {QStringLiteral("wx_salesconfirm"), QStringLiteral("wxState")},
        {QStringLiteral("cg_stock"), QStringLiteral("N12")},
        {QStringLiteral("doc_document"), QStringLiteral("N15")},
        {QStringLiteral("v_tj_wxsp"), QStringLiteral("N19")},
        {QStringLiteral("v_tj_cgsp"), QStringLiteral("N20")},
        {QStringLiteral("v_tj_cysp"), QStringLiteral("N23")},
    };
    // Keys must be lower case, since the source is trimmed and lowered before the lookup: "
    // V_TJ_WXSP " gives "N19". A source not listed is its own module name, returned exactly as
    // passed.
    return modules.value(source.trimmed().toLower(), source);
}

} // namespace

Ttjviewfrm::Ttjviewfrm(const QString &caption, const QString &source, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Ttjviewfrm>())
    , m_caption(caption)
    , m_source(source)
    , m_module(moduleOfSource(source))
    , ADOConnection1(new Vel::SqlConnection(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    ADOConnection1->setConnectionString(StorelinkReader::connectionString());
    // The connection is opened here, so a failure leaves the constructor and no half-built window
    // remains.
    ADOConnection1->open();
    q_view = new Vel::SqlQuery(ADOConnection1, this);
    q_view->setTimeLimit(timeLimit);
    // The report has a query of its own, so preparing it does not disturb the result the grid is
    // showing.
    q_report = new Vel::SqlQuery(ADOConnection1, this);
    q_report->setTimeLimit(timeLimit);
    m_model = new QueryGridModel(q_view, this);
    m_ui->vgrid->setSourceModel(m_model);
    m_ui->vgridGroupPanel->setView(m_ui->vgrid);
    m_footer = new QStandardItemModel(this);
    m_ui->vgridFooter->setModel(m_footer);
    // Output stays disabled until a first query succeeds.
    m_ui->ToolbarButton973->setEnabled(false);

    // The footer follows the grid's columns.
    QHeaderView *header = m_ui->vgrid->header();
    connect(header, &QHeaderView::sectionResized, this, &Ttjviewfrm::syncFooter);
    connect(header, &QHeaderView::sectionMoved, this, &Ttjviewfrm::syncFooter);
    connect(m_ui->vgrid->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_ui->vgridFooter->horizontalScrollBar(), &QScrollBar::setValue);

    connect(m_ui->ToolbarButton976, &QToolButton::clicked, this, [this] { Vel::Application::reported([this] { query(); }); });
    connect(m_ui->ToolbarButton975, &QToolButton::clicked, this, [this] { Vel::Application::reported([this] { settings(); }); });
    connect(m_ui->ToolbarButton973, &QToolButton::clicked, this, [this] { Vel::Application::reported([this] { output(); }); });
    connect(m_ui->ToolbarButton971, &QToolButton::clicked, this, [this] { Vel::MdiWorkspace::closeWindow(this); });
}

Ttjviewfrm::~Ttjviewfrm() = default;

void Ttjviewfrm::query()
{
    Ttjconditionfrm dialog(ADOConnection1, m_source, m_caption, this);
    if (Vel::DialogService::exec(&dialog) != QDialog::Accepted || !dialog.statement())
        return;
    const StatisticsQuery::Statement &statement = *dialog.statement();
    // The grouping is remembered beyond the dialog because settings() edits the columns of this
    // same grouping later.
    m_groupName = statement.groupName;
    m_title = statement.title;
    m_ui->Label1->setText(m_title);
    setupgrid(m_groupName);

    // From here to endReload() the result behind the model is replaced. Both the normal and the
    // failing path must call endReload(), or the model would be left in the middle of a reload.
    m_model->beginReload();
    try {
        q_view->close();
        q_view->setSql(statement.lines.join(u'\n'));
        // Values are matched to placeholders by position; the smaller of the two counts ends the
        // loop, so neither list is read past its end.
        for (int i = 0; i < statement.values.size() && i < q_view->paramCount(); ++i)
            q_view->param(i).setValue(statement.values.at(i));
        Vel::StoredSelect::open(*q_view);
    } catch (...) {
        // After a failure the query is closed, so the footer fills with blanks instead of the
        // previous totals. The exception then goes on to the caller.
        q_view->close();
        m_model->endReload();
        fillFooter();
        throw;
    }
    // The reload ends before the footer asks the grouping model for totals, so that they belong to
    // the new rows.
    m_model->endReload();
    fillFooter();
    m_ui->ToolbarButton973->setEnabled(true);
}

// Rebuilds the grid's columns from the stored settings without touching q_view, which lets
// settings() call it on a result already shown. m_columns must be set before fillFooter(), which
// makes one cell for each entry.
void Ttjviewfrm::setupgrid(const QString &groupName)
{
    Vel::GroupingModel *grouping = m_ui->vgrid->groupingModel();
    // New columns start ungrouped and in the statement's order.
    grouping->setGroupColumns({});
    m_ui->vgrid->header()->setSortIndicator(-1, Qt::AscendingOrder);
    const QList<GroupColumn> columns = GroupColumns::visible(ADOConnection1, m_source, groupName);
    m_columns = GroupColumns::gridColumns(columns);
    m_model->setColumns(m_columns);
    // Summed columns are handed over by position: flags on the first and third column give {0, 2}.
    // The positions are counted in columns but apply to m_columns, so both lists must run in the
    // same order.
    QList<int> summed;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).showSummary)
            summed << c;
    }
    grouping->setSummedColumns(summed);
    GroupColumns::apply(m_ui->vgrid->header(), m_columns);
    m_ui->vgrid->setKeyField(groupName);
    fillFooter();
}

void Ttjviewfrm::fillFooter()
{
    const Vel::GroupingModel *grouping = m_ui->vgrid->groupingModel();
    // clear() drops the columns as well as the cells, so the count is set again, and syncFooter()
    // at the end restores widths, visibility and order.
    m_footer->clear();
    m_footer->setColumnCount(int(m_columns.size()));
    QList<QStandardItem *> cells;
    for (int c = 0; c < m_columns.size(); ++c) {
        // Without an active result the cells are still created, only empty, so the footer keeps
        // its row.
        auto *cell = new QStandardItem(q_view->isActive() ? grouping->totalText(c) : QString());
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cells << cell;
    }
    if (!cells.isEmpty())
        m_footer->appendRow(cells);
    syncFooter();
}

void Ttjviewfrm::syncFooter()
{
    const QHeaderView *header = m_ui->vgrid->header();
    QHeaderView *footerHeader = m_ui->vgridFooter->horizontalHeader();
    for (int c = 0; c < m_footer->columnCount(); ++c) {
        m_ui->vgridFooter->setColumnWidth(c, m_ui->vgrid->columnWidth(c));
        m_ui->vgridFooter->setColumnHidden(c, m_ui->vgrid->isColumnHidden(c));
        // Both lookups use the same logical column, since moveSection() expects visual positions.
        // A column at 0 in the footer and 2 in the grid is moved from 0 to 2; a column the grid's
        // header lacks gives -1 and stays put.
        const int from = footerHeader->visualIndex(c);
        const int to = header->visualIndex(c);
        if (from != to && to >= 0)
            footerHeader->moveSection(from, to);
    }
}

QString Ttjviewfrm::footerText(const QString &field) const
{
    // The row count is part of the loop condition because the footer has no row, and item(0, c)
    // would be null, until columns are set up.
    for (int c = 0; c < m_columns.size() && m_footer->rowCount() > 0; ++c) {
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return m_footer->item(0, c)->text();
    }
    return {};
}

void Ttjviewfrm::settings()
{
    Tdefviewfrm dialog(ADOConnection1, m_source, m_groupName, Tdefviewfrm::Build::Statistics, m_module, this);
    // Accepted settings change the columns only; the statement is not run again.
    if (Vel::DialogService::exec(&dialog) == QDialog::Accepted)
        setupgrid(m_groupName);
}

Vel::GroupingModel *Ttjviewfrm::grouping() const
{
    return m_ui->vgrid->groupingModel();
}

// Templates are kept per window caption, so each statistic has its own.
void Ttjviewfrm::output()
{
    // The button stays enabled when a later query fails, and that failure closes q_view, so the
    // state is checked again here.
    if (!q_view->isActive())
        return;
    if (!prepareReport()) {
        Vel::DialogService::information(QStringLiteral("没有显示的统计列，无法输出。"), this);
        return;
    }
    if (const auto report = ReportCentre::newOrModReport())
        report(m_caption, q_report, q_report, q_report);
}

bool Ttjviewfrm::prepareReport()
{
    // The grid's columns are the shown ones ("设置" leaves the others out).
    // Only names of the result itself reach the statement, quoted.
    const QSqlDriver *driver = ADOConnection1->database().driver();
    QStringList shown;
    for (const QueryGridColumn &column : std::as_const(m_columns)) {
        // A configured column that the result does not contain gives a negative index and is left
        // out of the report.
        const int field = q_view->fieldIndex(column.field);
        if (field >= 0)
            shown << driver->escapeIdentifier(q_view->fieldName(field), QSqlDriver::FieldName);
    }
    if (shown.isEmpty())
        return false;
    // The statement becomes a derived table. With columns a and b shown, the text is "select a, b
    // from (", the grid's statement, then ") shown", with each name quoted as the driver requires.
    q_report->close();
    q_report->setSql(QStringLiteral("select ") + shown.join(QStringLiteral(", ")) + QStringLiteral(" from (\n")
                     + q_view->sql() + QStringLiteral("\n) shown"));
    // The outer select adds no placeholders, so parameter i of the report matches parameter i of
    // the grid's query. This must follow setSql(), which determines the parameters.
    for (int i = 0; i < q_report->paramCount() && i < q_view->paramCount(); ++i)
        q_report->param(i) = q_view->param(i);
    return true;
}
