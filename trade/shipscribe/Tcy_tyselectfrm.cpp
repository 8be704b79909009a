/*
 * Leads from a customer to that customer's contracts, from a contract to its open lines, and from
 * there into the product grid of a shipping document. A change of the customer text refills the
 * contract list, a chosen contract fills the line grid, and the buttons move one line or all of
 * them across. The document's header is then filled from the listed contract and the customer. The
 * queries share the data module's q_tmp, so a method closes it before setting new SQL.
 */
#include "Tcy_tyselectfrm.h"
#include "ui_Tcy_tyselectfrm.h"

#include <framework/binding/ControlText.h>
#include <framework/binding/FormControls.h>
#include <framework/binding/TypedPickCodes.h>
#include <framework/data/TDMObj.h>

#include <platform/core/ModuleEntries.h>
#include <platform/sql/SqlQuery.h>
#include <platform/system/LibraryLoader.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/WindowPlacement.h>

namespace {

// Used by both the button pick and the typed-code watch, so a customer is looked up through the
// same module and selection either way.
const QString customerModule = QStringLiteral("b_customer");
const QString customerSelection = QStringLiteral("cust_typroduct");

// Product-grid column := picker column, where the names differ.
QString pickerColumnFor(const QString &productColumn)
{
    if (productColumn == QLatin1String("mx_cgprice"))
        return QStringLiteral("mx_price");
    if (productColumn == QLatin1String("mx_wxhtid"))
        return QStringLiteral("mx_wxhtno");
    if (productColumn == QLatin1String("mx_cglineid"))
        return QStringLiteral("mx_lineid");
    return productColumn;
}

// Column names of the document's grid; addLine asks pickerColumnFor where each value comes from. A
// name added here is read from the picker column of the same name unless it gets a case there:
// mx_wlid is read from mx_wlid, but mx_cgprice from mx_price.
const char *const copiedColumns[] = {
    "mx_wlid",        "mx_b_name",     "mx_b_ggxh",          "mx_b_des_e",         "mx_b_des_c",
    "mx_b_package",   "mx_b_unit_o",   "mx_cartons",         "mx_b_qtypercarton",  "mx_productqty",
    "mx_b_unit_s",    "mx_cgprice",    "mx_amount",          "mx_supplyid",        "mx_supplyname",
    "mx_wxprice",     "mx_b_singlenw", "mx_b_singlegw",      "mx_b_singlevol",     "mx_nw",
    "mx_gw",          "mx_vol",        "mx_outjustmark",     "mx_outsidemark",     "mx_b_outsize_length",
    "mx_b_outsize_width", "mx_b_outsize_height", "mx_wxhtid", "mx_cghtid", "mx_cglineid",
};

} // namespace

Tcy_tyselectfrm::Tcy_tyselectfrm(QWidget *document, Vel::TreeList *products, TDMObj *dataModule)
    : QDialog(document)
    , ui(std::make_unique<Ui::Tcy_tyselectfrm>())
    , m_document(document)
    , m_products(products)
    , m_dataModule(dataModule)
{
    ui->setupUi(this);
    // 33 columns side by side: narrow columns under two-line captions.
    ui->hcview->setTwoLineCaptions(true);
    // Here the dialog is still hidden and the grid has no rows, so this call only sizes the
    // columns; the window fitting and the scrolling start with the listings made after it is
    // shown.
    fitLines();
    connect(ui->customerid, &Vel::ClickEdit::buttonClicked, this, [this] {
        Vel::Application::reported([this] {
            Vel::LibraryLoader pickwell(QStringLiteral("Pickwell"));
            const auto select = pickwell.entry<Vel::Entries::SelectDataToForm>("SelectDataToForm");
            if (!select)
                return;
            pickwell.keepLoaded();
            select(customerModule, this, customerSelection, QStringLiteral("g_username"), QStringLiteral("请选择客户"));
        });
    });
    // textChanged also fires when the text is set by program, so a code written by a pick lists
    // the contracts just as typing does.
    connect(ui->customerid, &QLineEdit::textChanged, this, [this] { Vel::Application::reported([this] { listContracts(); }); });
    // A typed customer code brings the name as a pick does.
    (new TypedPickCodes(this))->watch(ui->customerid, customerModule, customerSelection);
    const auto lines = [this] { Vel::Application::reported([this] { listOpenLines(); }); };
    // Two signals, because the keyboard moves the focus without a click, and a click on the row
    // already in focus should still list its lines again.
    connect(ui->wxhtview, &QAbstractItemView::clicked, this, lines);
    connect(ui->wxhtview, &Vel::TreeList::focusedRowChanged, this, lines);
    connect(ui->Button1, &QPushButton::clicked, this, [this] { Vel::Application::reported([this] { addAllLines(); }); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { Vel::Application::reported([this] { addFocusedLine(); }); });
    connect(ui->Button3, &QPushButton::clicked, this, &QDialog::reject);
}

Tcy_tyselectfrm::~Tcy_tyselectfrm() = default;

// Another customer starts afresh: no contract, no lines.
void Tcy_tyselectfrm::listContracts()
{
    // The lines and the contract number they belong to are emptied together, so m_listedContract
    // never names a contract of the previous customer.
    ui->hcview->clear();
    m_listedContract.clear();
    ui->wxhtview->clear();
    Vel::SqlQuery &q = *m_dataModule->q_tmp;
    q.close();
    q.setSql(QStringLiteral("select distinct mx_wxhtno from v_wxcgtocy where (notcyqty>0 or notcyctns>0)\n"
                            "and customerid=:customerid order by mx_wxhtno"));
    q.paramByName(QStringLiteral("customerid")).setString(ui->customerid->text());
    q.open();
    // Without the blocker a focus change while rows are added could start listOpenLines, which
    // closes and reuses the very q_tmp this loop is reading.
    const QSignalBlocker quiet(ui->wxhtview);
    for (q.first(); !q.eof(); q.next())
        ui->wxhtview->setCell(ui->wxhtview->appendRow(), QStringLiteral("col_wxhtid"),
                              q.fieldByName(QStringLiteral("mx_wxhtno")).asString());
    q.close();
    // No contract counts as chosen until the user picks one; listOpenLines returns at once for a
    // negative row.
    ui->wxhtview->setFocusedRow(-1);
}

void Tcy_tyselectfrm::listOpenLines()
{
    const int contract = ui->wxhtview->focusedRow();
    if (contract < 0)
        return;
    const QString number = ui->wxhtview->cell(contract, QStringLiteral("col_wxhtid"));
    Vel::SqlQuery &q = *m_dataModule->q_tmp;
    q.close();
    q.setSql(QStringLiteral("select * from v_wxcgtocy where (notcyqty>0 or notcyctns>0) and mx_wxhtno=:mx_wxhtno\n"
                            "order by father, serial_number"));
    q.paramByName(QStringLiteral("mx_wxhtno")).setString(number);
    q.open();
    Vel::TreeList *lines = ui->hcview;
    lines->clear();
    for (q.first(); !q.eof(); q.next()) {
        const int row = lines->appendRow();
        for (const Vel::TreeListColumn *column : lines->columns()) {
            // The picker's columns are named after the fields of the view, and each is read by its
            // own name. Only mx_cghtid differs: its value stands in the field father. A further
            // picker column therefore needs a field of the same name or a case here.
            const QString field = column->name() == QLatin1String("mx_cghtid") ? QStringLiteral("father") : column->name();
            lines->setCell(row, column->index(), q.fieldByName(field).asString());
        }
    }
    q.close();
    // Kept for fillHeaderFromContract, which takes the header from the contract these rows came
    // from.
    m_listedContract = number;
    fitLines();
}

// Lines are chosen by what is still to ship: the picker widens for its
// columns within the workspace, and when they still do not all fit, the
// unshipped quantity at the end stays in view.
void Tcy_tyselectfrm::fitLines()
{
    // The limit is the width of fourteen zeros in the grid's own font, so it follows font and
    // scaling.
    Vel::TreeList *lines = ui->hcview;
    // Room for a document number; longer texts are cut and show whole in their tooltip.
    lines->fitColumnsToContents(lines->fontMetrics().horizontalAdvance(QString(14, u'0')));
    if (isVisible() && Vel::WindowPlacement::fitToWorkspace(this))
        Vel::WindowPlacement::centre(this, parentWidget());
    const Vel::TreeListColumn *unshipped = lines->columnByName(QStringLiteral("notcyqty"));
    if (lines->rowCount() > 0 && unshipped) {
        // Queued, so that the scroll happens after the resizing above has been worked off by the
        // event loop. The grid is the context object: if it is destroyed first, the call is
        // dropped. The column index is captured by value.
        QMetaObject::invokeMethod(lines, [lines, column = unshipped->index()] {
            lines->scrollTo(lines->model()->index(0, column));
        }, Qt::QueuedConnection);
    }
}

void Tcy_tyselectfrm::addFocusedLine()
{
    const int row = ui->hcview->focusedRow();
    if (row < 0 || !customerMayJoin())
        return;
    // The copy comes before the removal because addLine reads the picker row by its index. Taking
    // the row out keeps it from being added a second time from this listing.
    addLine(row);
    ui->hcview->removeRow(row);
    fillHeaderFromContract();
}

void Tcy_tyselectfrm::addAllLines()
{
    if (ui->hcview->rowCount() == 0 || !customerMayJoin())
        return;
    // Rows stay in place during the loop and are cleared together afterwards; removing them one by
    // one would shift the indexes and skip lines.
    for (int row = 0; row < ui->hcview->rowCount(); ++row)
        addLine(row);
    ui->hcview->clear();
    fillHeaderFromContract();
}

// Lines of one customer belong in one document: mixing asks first.
bool Tcy_tyselectfrm::customerMayJoin()
{
    // A document without a CustomerID control, or with an empty one, counts as having no customer,
    // and then nothing is asked. Case is ignored too: lines of c01 join a document of C01
    // silently, while C02 brings the question. On a refusal the callers return before touching
    // either grid.
    const QString current = ControlText::read(FormControls(m_document).find(QStringLiteral("CustomerID"))).value_or(QString());
    const QString customer = ui->customerid->text();
    if (m_products->rowCount() == 0 || current.isEmpty() || current.compare(customer, Qt::CaseInsensitive) == 0)
        return true;
    return Vel::DialogService::askYesNo(
        QStringLiteral("单证中已有客户 %1 的商品，是否加入客户 %2 的商品？").arg(current, customer), this);
}

void Tcy_tyselectfrm::addLine(int row)
{
    const int target = m_products->appendRow();
    for (const char *column : copiedColumns) {
        const QString name = QLatin1String(column);
        m_products->setCell(target, name, ui->hcview->cell(row, pickerColumnFor(name)));
    }
    // Announced as a pick: the document counts it as a change.
    emit m_products->picked(target);
}

// The contract's values replace the header's, but an empty one never wipes
// what the clerk typed.
void Tcy_tyselectfrm::setHeader(const char *control, const QString &text)
{
    if (text.isEmpty())
        return;
    ControlText::write(FormControls(m_document).find(QLatin1String(control)), text);
}

void Tcy_tyselectfrm::fillHeaderFromContract()
{
    Vel::SqlQuery &q = *m_dataModule->q_tmp;
    q.close();
    q.setSql(QStringLiteral("select * from WX_SalesConfirm where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(m_listedContract);
    q.open();
    const auto field = [&q](const char *name) {
        // A query without rows yields empty texts, which setHeader ignores, so an unknown contract
        // or customer leaves the header as it was. The query is captured by reference, so the same
        // helper also reads the customer query opened further down.
        return q.isEmpty() ? QString() : q.fieldByName(QLatin1String(name)).asString();
    };
    setHeader("SalesNo", field("b_id"));
    setHeader("MoneyStyle", field("MoneyStyle"));
    setHeader("Payment", field("Payment"));
    setHeader("PriceTerm", field("PriceTerm"));
    setHeader("CustomerID", field("CustomerID"));
    setHeader("CustomerName", field("CustomerName"));
    setHeader("Shipdate", field("ConsignmentDate"));
    setHeader("ShippingPort", field("ShippingPort"));
    setHeader("AimPort", field("AimPort"));
    setHeader("OrderNo", field("OrderNO"));
    q.close();

    q.setSql(QStringLiteral("select b_country,b_address,b_bank,b_name from b_customer where b_id=:b_id"));
    // The customer's data goes by the code in this dialog, not by the one in the contract record.
    q.paramByName(QStringLiteral("b_id")).setString(ui->customerid->text());
    q.open();
    setHeader("DestCountry", field("b_country"));
    setHeader("LCOpenBank", field("b_bank"));
    QStringList party{field("b_name"), field("b_address")};
    // Empty parts go before joining, so no stray line break is left: a name without an address
    // gives the name alone, and with both missing the text is empty and setHeader keeps what is
    // there.
    party.removeAll(QString());
    setHeader("Notify", party.join(u'\n'));
    setHeader("LCSPPerson", party.join(u'\n'));
    q.close();
}
