/*
 * Lists past prices from one of three views, narrowed by date, product and partner, with average,
 * lowest, highest and latest price in the status bar. The first show builds the grid columns and
 * runs refresh; later input leads back to refresh, which opens the list and then computes the
 * prices. Both steps take their filter from condition and bindCondition, so they cover the same
 * lines. m_view holds the chosen source, and while it is empty nothing is queried. The passed
 * product and partner are kept apart from the edit fields, because they decide between exact and
 * partial matching.
 */
#include "TPriceSearch.h"
#include "ui_TPriceSearch.h"

#include <reports/groupcolumns/GroupColumns.h>
#include <reports/groupcolumns/Tdefviewfrm.h>

#include <framework/data/TDMObj.h>
#include <framework/data/TextMatch.h>
#include <framework/records/ReportCentre.h>
#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/WindowPlacement.h>

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>

namespace {

// The lines a module's prices come from: the view, its date column and the
// column of the partner (customer or supplier).
struct PriceSource
{
    // The module name is UTF-8 text, shown in the box and compared with the caller's. The other
    // three are put into SQL as identifiers, which cannot be bound as parameters, so they must
    // stay fixed names.
    const char *module;
    const char *view;
    const char *dateColumn;
    const char *partnerColumn;
};

// The order is also that of the module box: modulenameChange uses the box's index here directly.
const PriceSource sources[] = {
    {"外销报价", "v_tj_quotesp", "QuoteDate", "customerid"},
    {"外销合同", "v_tj_wxsp", "SignatureDate", "customerid"},
    {"采购合同", "v_tj_cgsp", "StockDate", "mx_supplyid"},
};

// Returns null for an empty or unknown view. The pointer leads into the static table and stays
// valid.
const PriceSource *sourceOfView(const QString &view)
{
    for (const PriceSource &source : sources) {
        if (view == QLatin1String(source.view))
            return &source;
    }
    return nullptr;
}

// computePriceStats fills its values in this same order; change both together.
const QString panelCaptions[4] = {QStringLiteral("平均价格"), QStringLiteral("最低价格"), QStringLiteral("最高价格"),
                                  QStringLiteral("最近价格")};


// "12.50" has its point at 2 and size 5, which gives 2 decimals; "12" and an empty text give 0.
int decimalsOf(const QString &number)
{
    const qsizetype point = number.indexOf(u'.');
    return point < 0 ? 0 : int(number.size() - point - 1);
}

} // namespace

TPriceSearch::TPriceSearch(const QString &productId, const QString &custId, const QString &moduleName,
                           QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TPriceSearch>())
    , m_passedProduct(productId)
    , m_passedPartner(custId)
{
    m_ui->setupUi(this);
    // The title bar gets no close button; SpeedButton7 closes the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_dataModule = CreateDataModule(this);
    m_priceList = new Vel::SqlQuery(m_dataModule->ADOConnection, this);
    m_model = new QueryGridModel(m_priceList, this);
    m_ui->vGrid->setModel(m_model);
    // Lets the user drag columns; saveLayout stores the resulting order.
    m_ui->vGrid->horizontalHeader()->setSectionsMovable(true);

    for (QLabel *&panel : m_panels) {
        panel = new QLabel(this);
        panel->setMinimumWidth(180);
        m_ui->StatusBar1->addWidget(panel);
    }
    for (int i = 0; i < 4; ++i)
        m_panels[i]->setText(panelCaptions[i]);

    for (const PriceSource &source : sources)
        m_ui->modulename->addItem(QString::fromUtf8(source.module));
    // No module is chosen unless the passed name matches one below; with an empty or unknown name
    // the window opens without a list. The signals are connected further down, so these first
    // settings start no query.
    m_ui->modulename->setCurrentIndex(-1);
    for (int i = 0; i < int(std::size(sources)); ++i) {
        if (moduleName == QString::fromUtf8(sources[i].module)) {
            m_ui->modulename->setCurrentIndex(i);
            m_view = QLatin1String(sources[i].view);
        }
    }
    // The range starts three months back, cut to the month's end where needed: 31 May gives the
    // last day of February.
    m_ui->BeginDate->setDate(QDate::currentDate().addMonths(-3));
    m_ui->EndDate->setDate(QDate::currentDate());
    m_ui->productid->setText(productId);
    m_ui->custid->setText(custId);

    // Typing waits for a pause; a date or module change lists at once.
    m_typing.setSingleShot(true);
    m_typing.setInterval(300);
    // Restarted by each edit, so the query runs 300 ms after the last one.
    connect(&m_typing, &QTimer::timeout, this, [this] { Vel::Application::reported([this] { refresh(); }); });
    // Once edited, the number is search text like any other.
    connect(m_ui->productid, &QLineEdit::textEdited, this, [this] {
        m_passedProduct.clear();
        m_typing.start();
    });
    connect(m_ui->custid, &QLineEdit::textEdited, this, [this] {
        // Product and partner are dropped separately: editing one leaves the other matched
        // exactly.
        m_passedPartner.clear();
        m_typing.start();
    });
    for (QDateEdit *date : {m_ui->BeginDate, m_ui->EndDate})
        connect(date, &QDateEdit::dateChanged, this, [this] { Vel::Application::reported([this] { refresh(); }); });
    connect(m_ui->modulename, &QComboBox::currentIndexChanged, this,
            [this](int index) { Vel::Application::reported([&] { modulenameChange(index); }); });

    connect(m_ui->SpeedButton9, &QToolButton::clicked, this, [this] { Vel::Application::reported([this] { settings(); }); });
    connect(m_ui->SpeedButton6, &QToolButton::clicked, this, [this] { Vel::Application::reported([this] { preview(); }); });
    connect(m_ui->SpeedButton7, &QToolButton::clicked, this, &QDialog::reject);

    // The layout is every user's: only the full right offers to store it.
    auto *menu = new QMenu(this);
    // The right is read once, when the window is built; SaveGroupGridLayout asks again at the time
    // of saving.
    menu->addAction(QStringLiteral("保存设定"), this, [this] { Vel::Application::reported([this] { saveLayout(); }); })
        ->setEnabled(RightsGate(connection()).allows(RightsGate::priceSearch, RightsGate::Action::Change));
    // The position arrives in the viewport's coordinates, not the grid's, hence the mapping
    // through the viewport.
    connect(m_ui->vGrid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_ui->vGrid->viewport()->mapToGlobal(at)); });
}

TPriceSearch::~TPriceSearch() = default;

// The connection is the data module's, already available before the window is shown, as
// PriceSearch needs for its rights check.
Vel::SqlConnection &TPriceSearch::connection() const
{
    return *m_dataModule->ADOConnection;
}

QStringList TPriceSearch::statusTexts() const
{
    // In the order of panelCaptions; before the first computation the texts are the bare captions.
    QStringList texts;
    for (const QLabel *panel : m_panels)
        texts << panel->text();
    return texts;
}

void TPriceSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before loading, so a failed first load is reported once and not repeated each time the
    // window is shown again.
    m_shown = true;
    Vel::Application::reported([this] {
        buildGridColumns();
        refresh();
    });
}

void TPriceSearch::modulenameChange(int index)
{
    // The box reports -1 when nothing is chosen. The view then becomes empty, which leaves the
    // grid without columns and makes refresh return without a query.
    m_view = index >= 0 && index < int(std::size(sources)) ? QLatin1String(sources[index].view) : QString();
    buildGridColumns();
    refresh();
}

void TPriceSearch::refresh()
{
    // A date or module change may come during the typing pause; without the stop, the same query
    // would run again when the timer ends.
    m_typing.stop();
    openPriceList();
    computePriceStats();
}

void TPriceSearch::buildGridColumns()
{
    // m_columns is kept because saveLayout must pass the list the grid is showing.
    m_columns = m_view.isEmpty()
        ? QList<QueryGridColumn>()
        : GroupColumns::gridColumns(GroupColumns::visible(m_dataModule->ADOConnection, m_view, QStringLiteral("father")));
    // Comes before apply, which needs the header sections to exist.
    m_model->setColumns(m_columns);
    GroupColumns::apply(m_ui->vGrid, m_columns);
    // Another module's columns: the window grows to show them, and stays
    // centred as it does.
    if (isVisible() && Vel::WindowPlacement::fitToWorkspace(this))
        Vel::WindowPlacement::centre(this, parentWidget());
}

// The passed product and partner are matched exactly (A1 is not A10); what
// the user types matches as a part of the number.
QString TPriceSearch::condition() const
{
    // Needs a known view, as the source is used without a test; both callers return earlier when
    // there is none.
    const PriceSource *source = sourceOfView(m_view);
    const QString date = QLatin1String(source->dateColumn);
    const auto term = [](const QString &column, const QString &param, bool exact) {
        return exact ? column + QStringLiteral("=:") + param : TextMatch::like(column, param);
    };
    // Both dates are included in the range. A passed product adds "mx_wlid=:goodsid". What the
    // user typed does not appear in this text; bindCondition supplies it as parameter values.
    return QStringLiteral(" where %1>=:begindate and %1<=:enddate and %2 and %3")
        .arg(date,
             term(QStringLiteral("mx_wlid"), QStringLiteral("goodsid"), !m_passedProduct.isEmpty()),
             term(QLatin1String(source->partnerColumn), QStringLiteral("customerid"), !m_passedPartner.isEmpty()));
}

void TPriceSearch::bindCondition(Vel::SqlQuery &query) const
{
    // Must choose by the same passed values as condition: a text wrapped in % but compared with =
    // would be searched for literally. Passed numbers are bound unchanged, while typed text goes
    // through TextMatch::pattern and gets % on both sides.
    const auto value = [](const QString &text, const QString &passed) {
        return !passed.isEmpty() ? passed : u'%' + TextMatch::pattern(text) + u'%';
    };
    query.paramByName(QStringLiteral("begindate")).setDate(m_ui->BeginDate->date());
    query.paramByName(QStringLiteral("enddate")).setDate(m_ui->EndDate->date());
    query.paramByName(QStringLiteral("goodsid")).setString(value(m_ui->productid->text(), m_passedProduct));
    query.paramByName(QStringLiteral("customerid")).setString(value(m_ui->custid->text(), m_passedPartner));
}

void TPriceSearch::openPriceList()
{
    const PriceSource *source = sourceOfView(m_view);
    if (!source)
        return;
    // The grid's model reads this query, so closing and reopening it must lie between beginReload
    // and endReload. The catch block ends the reload as well, leaving the model on a closed query
    // before the error goes on.
    m_model->beginReload();
    try {
        m_priceList->close();
        // Newest lines come first. The select takes the view's whole rows, so a changed column set
        // finds its fields without another read.
        m_priceList->setSql(QStringLiteral("select * from %1%2 order by %3 desc")
                                .arg(m_view, condition(), QLatin1String(source->dateColumn)));
        bindCondition(*m_priceList);
        m_priceList->open();
    } catch (...) {
        m_priceList->close();
        m_model->endReload();
        throw;
    }
    m_model->endReload();
}

void TPriceSearch::computePriceStats()
{
    const PriceSource *source = sourceOfView(m_view);
    if (!source)
        return;
    // A shared scratch query of the data module: results are copied into strings and the query is
    // closed after both uses.
    Vel::SqlQuery &q = *m_dataModule->q_tmp;
    q.close();
    q.setSql(QStringLiteral("select max(mx_Price) as MaxPrice,min(mx_Price) as MinPrice,avg(mx_Price) as avgPrice"
                            " from %1%2")
                 .arg(m_view, condition()));
    bindCondition(q);
    q.open();
    const QString highest = q.fieldByName(QStringLiteral("MaxPrice")).asString();
    const QString lowest = q.fieldByName(QStringLiteral("MinPrice")).asString();
    QString average;
    // With no matching prices the average is NULL and its panel shows no number.
    if (!q.fieldByName(QStringLiteral("avgPrice")).isNull()) {
        // The average gets as many decimals as the more precise of the two extremes: with 12.5 and
        // 8.25, an average of 10.333 is shown as 10.33.
        const int decimals = std::max(decimalsOf(highest), decimalsOf(lowest));
        average = QString::number(q.fieldByName(QStringLiteral("avgPrice")).asFloat(), 'f', decimals);
    }
    q.close();

    // Needs its own query, because the latest price is that of one line and not an aggregate.
    q.setSql(QStringLiteral("select mx_price as newprice from %1%2 order by %3 desc limit 1")
                 .arg(m_view, condition(), QLatin1String(source->dateColumn)));
    bindCondition(q);
    q.open();
    const QString latest = q.fieldByName(QStringLiteral("newprice")).asString();
    q.close();

    // Same order as panelCaptions, so the first panel reads for instance "平均价格:10.33".
    const QString values[4] = {average, lowest, highest, latest};
    for (int i = 0; i < 4; ++i)
        m_panels[i]->setText(panelCaptions[i] + u':' + values[i]);
}

void TPriceSearch::settings()
{
    if (m_view.isEmpty())
        return;
    Tdefviewfrm dialog(m_dataModule->ADOConnection, m_view, QStringLiteral("father"),
                       Tdefviewfrm::Build::PriceSearch, RightsGate::priceSearch, this);
    // A cancelled dialog stored nothing, so the columns stay. After storing, only the columns are
    // rebuilt; the price lines are unaffected.
    if (Vel::DialogService::exec(&dialog) == QDialog::Accepted)
        buildGridColumns();
}

// The report centre re-reads this window's own query, which lives as long
// as the window.
void TPriceSearch::preview()
{
    if (m_view.isEmpty())
        return;
    // newOrModReport may give nothing to call; the button then has no effect.
    if (const auto report = ReportCentre::newOrModReport())
        report(QStringLiteral("价格查询"), m_priceList, m_priceList, m_priceList);
}

void TPriceSearch::saveLayout()
{
    if (m_view.isEmpty())
        return;
    // Saves into the "father" set that buildGridColumns reads, so the layout returns the next time
    // this view is chosen.
    GroupColumns::SaveGroupGridLayout(m_dataModule->ADOConnection, RightsGate::priceSearch, m_view,
                                      QStringLiteral("father"), m_ui->vGrid, m_columns);
}
