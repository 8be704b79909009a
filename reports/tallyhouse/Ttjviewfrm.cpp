#include "Ttjviewfrm.h"
#include "ui_Ttjviewfrm.h"

#include "Ttjconditionfrm.h"

#include <reports/groupcolumns/GroupColumns.h>
#include <reports/groupcolumns/Tdefviewfrm.h>

#include <framework/ReportCentre.h>
#include <framework/StorelinkReader.h>

#include <platform/Application.h>
#include <platform/DialogService.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>
#include <platform/StoredSelect.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>

Ttjviewfrm::Ttjviewfrm(const QString &caption, const QString &source, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Ttjviewfrm>())
    , m_caption(caption)
    , m_source(source)
    , ADOConnection1(new Vel::SqlConnection(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    ADOConnection1->setConnectionString(StorelinkReader::connectionString());
    ADOConnection1->open();
    q_view = new Vel::SqlQuery(ADOConnection1, this);
    m_model = new QueryGridModel(q_view, this);
    m_ui->vgrid->setModel(m_model);
    m_ui->vgrid->horizontalHeader()->setSectionsMovable(true);
    m_footer = new QStandardItemModel(this);
    m_ui->vgridFooter->setModel(m_footer);
    m_ui->ToolbarButton973->setEnabled(false);

    // The footer follows the grid's columns.
    QHeaderView *header = m_ui->vgrid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &Ttjviewfrm::syncFooter);
    connect(header, &QHeaderView::sectionMoved, this, &Ttjviewfrm::syncFooter);
    connect(m_ui->vgrid->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_ui->vgridFooter->horizontalScrollBar(), &QScrollBar::setValue);

    connect(m_ui->ToolbarButton976, &QToolButton::clicked, this, [this] { Vel::Application::reported([this] { query(); }); });
    connect(m_ui->ToolbarButton975, &QToolButton::clicked, this, [this] { Vel::Application::reported([this] { settings(); }); });
    connect(m_ui->ToolbarButton973, &QToolButton::clicked, this, [this] { Vel::Application::reported([this] { output(); }); });
    connect(m_ui->ToolbarButton971, &QToolButton::clicked, this, &QWidget::close);
}

Ttjviewfrm::~Ttjviewfrm() = default;

void Ttjviewfrm::query()
{
    Ttjconditionfrm dialog(ADOConnection1, m_source, m_caption, this);
    if (Vel::DialogService::exec(&dialog) != QDialog::Accepted || !dialog.statement())
        return;
    const StatisticsQuery::Statement &statement = *dialog.statement();
    m_groupName = statement.groupName;
    m_title = statement.title;
    m_ui->Label1->setText(m_title);
    setupgrid(m_groupName);

    m_model->beginReload();
    try {
        q_view->close();
        q_view->setSql(statement.lines.join(u'\n'));
        for (int i = 0; i < statement.values.size() && i < q_view->paramCount(); ++i)
            q_view->param(i).setValue(statement.values.at(i));
        // A statistic over years of lines may take longer than a stored
        // selection; a minute still keeps a runaway grouping from hanging.
        Vel::StoredSelect::open(*q_view, std::chrono::minutes(1));
    } catch (...) {
        q_view->close();
        m_model->endReload();
        fillFooter();
        throw;
    }
    m_model->endReload();
    fillFooter();
    m_ui->ToolbarButton973->setEnabled(true);
}

void Ttjviewfrm::setupgrid(const QString &groupName)
{
    const QList<GroupColumn> columns = GroupColumns::visible(ADOConnection1, m_source, groupName);
    m_columns = GroupColumns::gridColumns(columns);
    m_summed.clear();
    for (const GroupColumn &column : columns)
        m_summed << column.showSummary;
    m_model->setColumns(m_columns);
    GroupColumns::apply(m_ui->vgrid, m_columns);
    fillFooter();
}

void Ttjviewfrm::fillFooter()
{
    m_footer->clear();
    m_footer->setColumnCount(int(m_columns.size()));
    QList<QStandardItem *> cells;
    for (int c = 0; c < m_columns.size(); ++c) {
        QString text;
        if (m_summed.value(c) && q_view->isActive()) {
            const int field = q_view->fieldIndex(m_columns.at(c).field);
            double sum = 0;
            for (int row = 0; field >= 0 && row < q_view->recordCount(); ++row)
                sum += q_view->value(row, field).toDouble();
            text = QString::number(sum, 'f', 2);
        }
        auto *cell = new QStandardItem(text);
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cells << cell;
    }
    if (!cells.isEmpty())
        m_footer->appendRow(cells);
    syncFooter();
}

void Ttjviewfrm::syncFooter()
{
    const QHeaderView *header = m_ui->vgrid->horizontalHeader();
    QHeaderView *footerHeader = m_ui->vgridFooter->horizontalHeader();
    for (int c = 0; c < m_footer->columnCount(); ++c) {
        m_ui->vgridFooter->setColumnWidth(c, m_ui->vgrid->columnWidth(c));
        m_ui->vgridFooter->setColumnHidden(c, m_ui->vgrid->isColumnHidden(c));
        const int from = footerHeader->visualIndex(c);
        const int to = header->visualIndex(c);
        if (from != to && to >= 0)
            footerHeader->moveSection(from, to);
    }
}

QString Ttjviewfrm::footerText(const QString &field) const
{
    for (int c = 0; c < m_columns.size() && m_footer->rowCount() > 0; ++c) {
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return m_footer->item(0, c)->text();
    }
    return {};
}

void Ttjviewfrm::settings()
{
    Tdefviewfrm dialog(ADOConnection1, m_source, m_groupName, Tdefviewfrm::Build::Statistics, this);
    if (Vel::DialogService::exec(&dialog) == QDialog::Accepted)
        setupgrid(m_groupName);
}

// Templates are kept per window caption, so each statistic has its own.
void Ttjviewfrm::output()
{
    if (!q_view->isActive())
        return;
    if (const auto report = ReportCentre::newOrModReport())
        report(m_caption, q_view, q_view, q_view);
}
