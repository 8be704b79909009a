/*
 * Gathers a grouping, filter rows and conditions on totals, and has StatisticsQuery turn them into
 * a statement. The constructor fills the pick lists and preset rows from the source's
 * configuration; confirming reads both grids back as conditions and keeps the built statement for
 * the caller.
 */
#include "Ttjconditionfrm.h"
#include "ui_Ttjconditionfrm.h"

#include <framework/grids/TreeListRoutines.h>

#include <platform/treelist/TreeList.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <QMenu>

namespace {

constexpr int normalHeight = 391;
constexpr int advancedHeight = 546;

} // namespace

Ttjconditionfrm::Ttjconditionfrm(Vel::SqlConnection *connection, const QString &source, const QString &caption,
                                 QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::Ttjconditionfrm>())
    , m_query(connection, source)
{
    m_ui->setupUi(this);
    setWindowTitle(caption);
    // With CustomizeWindowHint only the hints named here apply, so the title bar has no close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setUpGrid(m_ui->dxTreeList1, StatisticsQuery::filterSymbols);
    setUpGrid(m_ui->dxTreeList2, StatisticsQuery::sumSymbols);
    connect(m_ui->Button1, &QPushButton::clicked, this, [this] { Vel::Application::reported([this] { Button1Click(); }); });
    connect(m_ui->Button3, &QPushButton::clicked, this, &Ttjconditionfrm::Button3Click);
    connect(m_ui->Button4, &QPushButton::clicked, this, &Ttjconditionfrm::Button4Click);

    addgroupfield();
    AddFieldCaption();
    m_ui->groupobj->setCurrentIndex(m_ui->groupobj->count() > 0 ? 0 : -1);
}

Ttjconditionfrm::~Ttjconditionfrm() = default;

void Ttjconditionfrm::setUpGrid(Vel::TreeList *grid, const QStringList &symbols)
{
    // The column order is caption, operator, value, connective; conditions() reads the cells by
    // the same numbers, so both must change together.
    grid->column(1)->setPickItems(symbols);
    grid->column(3)->setPickItems(StatisticsQuery::logics);
    auto *menu = new QMenu(grid);
    menu->addAction(QStringLiteral("添加过滤条件"), this, [grid] { AppendNode(grid); });
    menu->addAction(QStringLiteral("删除过滤条件"), this, [grid] { DeleteFocusedNode(grid); });
    grid->setPopupMenu(menu);
}

void Ttjconditionfrm::addgroupfield()
{
    m_ui->groupobj->clear();
    m_ui->groupobj->addItems(m_query.groupCaptions());
}

// One preset row per filter field: "like" an empty value, joined by "And";
// the last row joins nothing.
void Ttjconditionfrm::AddFieldCaption()
{
    Vel::TreeList *filters = m_ui->dxTreeList1;
    const QStringList captions = m_query.filterCaptions();
    filters->column(0)->setPickItems(captions);
    filters->clear();
    for (const QString &caption : captions)
        filters->setFocusedRow(filters->appendRow({caption, QStringLiteral("like"), QString(), QStringLiteral("And")}));
    // With three captions, rows 0 and 1 keep "And" and row 2 is blanked. Without the check, a
    // source that has no filter fields would address row -1.
    if (filters->rowCount() > 0)
        filters->setCell(filters->rowCount() - 1, 3, QString());
    m_ui->dxTreeList2->column(0)->setPickItems(m_query.sumCaptions());
}

QList<StatisticsQuery::Condition> Ttjconditionfrm::conditions(const Vel::TreeList *grid)
{
    // The grid's order is kept, because each row's connective joins it to the next one.
    QList<StatisticsQuery::Condition> rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows << StatisticsQuery::Condition{grid->cell(row, 0), grid->cell(row, 1), grid->cell(row, 2), grid->cell(row, 3)};
    return rows;
}

void Ttjconditionfrm::Button1Click()
{
    // Open cell editors are closed before conditions() reads the cells.
    m_ui->dxTreeList1->closeEditor();
    m_ui->dxTreeList2->closeEditor();
    try {
        m_statement = m_query.build(m_ui->groupobj->currentText(), conditions(m_ui->dxTreeList1),
                                    conditions(m_ui->dxTreeList2));
    } catch (const StatisticsQuery::Refused &refused) {
        // Only a refusal is handled here. A database error passes on to the reported() wrapper
        // around the click, and in both cases accept() is not reached.
        Vel::DialogService::information(refused.message(), this);
        return;
    }
    accept();
}

void Ttjconditionfrm::Button3Click()
{
    m_ui->Panel2->show();
    resize(width(), advancedHeight);
}

void Ttjconditionfrm::Button4Click()
{
    m_ui->Panel2->hide();
    resize(width(), normalHeight);
}
