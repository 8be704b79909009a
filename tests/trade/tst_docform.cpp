/*
 * Drives the shipping document form and its contract picker through their controls, grids and
 * menus, then checks both the widgets and the stored rows. init inserts the same contracts,
 * purchase lines and document before each test. The picker tests set a customer, focus a contract
 * in wxhtview and move its lines from hcview into the form's dxTreeList1. Answers to questions are
 * queued before the call that asks them, and shownTexts empties the list it returns, so each check
 * sees only the texts since the previous one.
 */
#include <tests/support/DemoFormBed.h>
#include <tests/support/FormTestSupport.h>

#include <trade/buyledger/Buyledger.h>
#include <trade/quotaline/Quotaline.h>
#include <trade/shipscribe/Shipscribe.h>
#include <trade/shipscribe/Tcy_tyselectfrm.h>
#include <trade/shipscribe/TDocfrm.h>

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

using Vel::DialogService;

namespace {

const QString changedQuestion = QStringLiteral("数据已改变，是否保存!");
const QString document = QStringLiteral("CY-T1"); // two product lines, customs lines stored as 2, 1
const QString openContract = QStringLiteral("HT-S1"); // C001, three lines bought in CG-S1
const QString shippedContract = QStringLiteral("HT-S2"); // C002, shipped but for two cartons of one line

using FormTest::column;
using FormTest::edit;
using FormTest::grid;
using FormTest::shownTexts;
using FormTest::text;
using FormTest::triggerMenu;
using FormTest::typeCell;

// The named control has to exist on the form, as the result of the search is used at once.
QString memo(QWidget *form, const char *name)
{
    return form->findChild<QPlainTextEdit *>(QLatin1String(name))->toPlainText();
}

// Opens the shared menu from grid, as a right click does, and runs one item.
void runSharedMenu(Vel::TreeList *target, const QString &caption)
{
    QMenu *menu = target->popupMenu();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), target->viewport()->mapToGlobal(QPoint(5, 5)));
    // The menu belongs to several grids, so the event goes to the target's viewport first;
    // triggering an action without it would not tell the form which grid is meant.
    QApplication::sendEvent(target->viewport(), &click);
    menu->hide();
    // A caption the menu lacks runs nothing and reports nothing, so the caller's later checks have
    // to notice it.
    for (QAction *action : menu->actions()) {
        if (action->text() == caption)
            action->trigger();
    }
}

// Makes prepareReport callable from a test, which can then look at the queries without showing a
// report.
class ReportProbe : public TDocfrm
{
public:
    using TDocfrm::TDocfrm;
    using TDocfrm::prepareReport;
};

} // namespace

// Qt Test runs init and cleanup around each test, and around each data row of a test whose name
// has a matching _data slot.
class tst_DocForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newDocumentHasNumberAndAsksNothing();
    void customsLinesLoadInOrderAndSaveRenumbered();
    void everyChangeAsks_data();
    void everyChangeAsks();
    void customsImportAppendsFromProducts();
    void customsImportOfNoProductsChangesNothing();
    void sharedMenuActsOnItsGrid_data();
    void sharedMenuActsOnItsGrid();
    void productAndCustomsFormulas();
    void readOnlyStillPicksButSavesNothing();
    void failingCustomsLineLeavesNothing();
    void previewHandsHeaderProductsAndCustoms();
    void deleteRemovesAllThree();
    void linesNamingAContractProtectIt_data();
    void linesNamingAContractProtectIt();

    void pickerListsOpenContracts_data();
    void pickerListsOpenContracts();
    void pickerKeepsTheUnshippedQuantityInView();
    void addingOneLineFillsTheHeader();
    void contractKeepsTypedHeaderWhereItHasNoValue_data();
    void contractKeepsTypedHeaderWhereItHasNoValue();
    void addingAllLinesTwice();
    void addingNothingChangesNothing();
    void anotherCustomerAsksFirst_data();
    void anotherCustomerAsksFirst();
    void shippedCountsOnlySavedDocuments();
    void repeatedProductCountsPerLine();
    void headerNumberFields_data();
    void headerNumberFields();

private:
    std::unique_ptr<TDocfrm> open(const QString &mode, const QString &id = {})
    {
        return m_bed.open<TDocfrm>(mode, id);
    }
    std::unique_ptr<Tcy_tyselectfrm> picker(TDocfrm *form);
    QVariant value(const QString &sql, const QVariantList &params = {}) { return m_bed.value(sql, params); }

    DemoFormBed m_bed;
};

void tst_DocForm::init()
{
    // The bed has to be started first, since the inserts below and the forms opened later go
    // through it.
    m_bed.begin();
    const QString contract = QStringLiteral(
        "insert into WX_SalesConfirm (B_ID, CustomerID, CustomerName, OrderNO, MoneyStyle, Payment, PriceTerm, "
        "ConsignmentDate, ShippingPort, AimPort) values (:b, :c, :n, 'PO-7', 'USD', 'T/T', 'FOB', :d, '上海', '汉堡')");
    m_bed.exec(contract, {openContract, "C001", "上海华联贸易有限公司", QDate(2027, 1, 15)});
    m_bed.exec(contract, {shippedContract, "C002", "宁波海天进出口公司", QDate(2027, 2, 1)});
    const QString salesLine = QStringLiteral(
        "insert into WX_SalesConfirmSub (father, serial_number, mx_wlid, mx_price) values (:f, :n, :w, :p)");
    const QString stock = QStringLiteral("insert into CG_Stock (B_ID, SupplyID, SupplyName) values (:b, 'GYS00001', '绍兴华纺')");
    const QString stockLine = QStringLiteral(
        "insert into CG_StockSub (father, serial_number, mx_wlid, mx_b_name, mx_productqty, mx_cartons, mx_price, "
        "mx_wxhtno) values (:f, :n, :w, :name, :q, :c, :p, :h)");
    m_bed.exec(stock, {"CG-S1"});
    m_bed.exec(stock, {"CG-S2"});
    const char *products[] = {"CP000001", "CP000002", "CP000003"};
    // The three lines differ in each figure so that a mixed-up line shows: quantities 100, 200,
    // 300, cartons 5, 10, 15, sales prices 10, 11, 12 and purchase prices 4, 5, 6.
    for (int i = 0; i < 3; ++i) {
        m_bed.exec(salesLine, {openContract, i + 1, products[i], 10.0 + i});
        m_bed.exec(stockLine, {"CG-S1", i + 1, products[i], QStringLiteral("品%1").arg(i + 1), 100 * (i + 1), 5 * (i + 1),
                                 4.0 + i, openContract});
    }
    m_bed.exec(salesLine, {shippedContract, 1, "CP000004", 8.0});
    m_bed.exec(salesLine, {shippedContract, 2, "CP000005", 9.0});
    // Bought here are 50 pieces in 5 cartons and 60 pieces in 6 cartons, to be set against what
    // the document below ships.
    m_bed.exec(stockLine, {"CG-S2", 1, "CP000004", "全出", 50, 5, 3.0, shippedContract});
    m_bed.exec(stockLine, {"CG-S2", 2, "CP000005", "欠两箱", 60, 6, 3.5, shippedContract});

    m_bed.exec(QStringLiteral("insert into doc_document (B_ID, CustomerID) values (:b, 'C002')"), {document});
    const QString docLine = QStringLiteral(
        "insert into doc_documentSub (father, serial_number, mx_wlid, mx_productqty, mx_cartons, mx_wxprice, "
        "mx_amount, mx_wxhtid, mx_cghtid) values (:f, :n, :w, :q, :c, :p, :a, :h, 'CG-S2')");
    // Ships the first line in full, 50 pieces in 5 cartons for 50 * 8 = 400.
    m_bed.exec(docLine, {document, 1, "CP000004", 50, 5, 8, 400, shippedContract});
    // Ships all 60 pieces but only 4 of the 6 cartons, so this line stays open with 0 pieces and 2
    // cartons.
    m_bed.exec(docLine, {document, 2, "CP000005", 60, 4, 9, 540, shippedContract});
    const QString customs = QStringLiteral(
        "insert into doc_documentsub_bg (b_number, bg_hscode, bg_qty, bg_father) values (:n, :h, :q, :f)");
    // Number 2 is inserted before number 1, so a form that loaded in insertion order would fail
    // the order check.
    m_bed.exec(customs, {2, "6109100021", 60, document});
    m_bed.exec(customs, {1, "6109100010", 50, document});
}

void tst_DocForm::cleanup()
{
    m_bed.end();
}

// Works on the form's product grid and data module. The tests declare the picker after the form,
// so it is destroyed before the things it uses.
std::unique_ptr<Tcy_tyselectfrm> tst_DocForm::picker(TDocfrm *form)
{
    return std::make_unique<Tcy_tyselectfrm>(form, grid(form, "dxTreeList1"), form->dataModule());
}

// Filling in the new number while opening does not count as a change by the user, so the form
// closes without the save question.
void tst_DocForm::newDocumentHasNumberAndAsksNothing()
{
    const auto form = open(QStringLiteral("new"));
    QVERIFY2(text(form.get(), QStringLiteral("B_ID")).startsWith(QStringLiteral("CY")),
             qPrintable(text(form.get(), QStringLiteral("B_ID"))));
    QCOMPARE(grid(form.get(), "dxTreeList1")->rowCount(), 0);
    QCOMPARE(grid(form.get(), "bggrid")->rowCount(), 0);
    QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("SpeedButton2")));
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_DocForm::customsLinesLoadInOrderAndSaveRenumbered()
{
    const auto form = open(QStringLiteral("mod"), document);
    Vel::TreeList *customs = grid(form.get(), "bggrid");
    QCOMPARE(column(customs, QStringLiteral("bg_hscode")), (QStringList{"6109100010", "6109100021"}));
    QCOMPARE(column(customs, QStringLiteral("b_number")), (QStringList{"1", "2"}));
    QCOMPARE(column(grid(form.get(), "dxTreeList1"), QStringLiteral("mx_wlid")), (QStringList{"CP000004", "CP000005"}));

    // Row 0 is the line numbered 1, code 6109100010. Deleting it leaves the line numbered 2, which
    // the save has to store as number 1.
    customs->setFocusedRow(0);
    runSharedMenu(customs, QStringLiteral("删除记录"));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("更新成功!")});
    QCOMPARE(value(QStringLiteral("select b_number from doc_documentsub_bg where bg_father=:f"), {document}).toInt(), 1);
    QCOMPARE(value(QStringLiteral("select bg_hscode from doc_documentsub_bg where bg_father=:f"), {document}).toString(),
             QStringLiteral("6109100021"));
    // Deleting from the customs grid through the shared menu leaves both product lines stored.
    QCOMPARE(value(QStringLiteral("select count(*) from doc_documentSub where father=:f"), {document}).toInt(), 2);
}

void tst_DocForm::everyChangeAsks_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("header Etd") << "Etd";
    QTest::newRow("product cell") << "product";
    QTest::newRow("customs cell") << "customs";
    // This value is also the menu caption that the last branch of the test triggers.
    QTest::newRow("product row added") << "新增记录";
}

// Every change is guarded by the close question; "No" stores nothing.
void tst_DocForm::everyChangeAsks()
{
    // Each row changes one part of the form: a header field, a cell of either grid, or the number
    // of product rows.
    QFETCH(QString, change);
    const auto form = open(QStringLiteral("mod"), document);
    if (change == QLatin1String("Etd"))
        edit(form.get(), QStringLiteral("Etd"))->setText(QStringLiteral("2027-01-20"));
    else if (change == QLatin1String("product"))
        typeCell(grid(form.get(), "dxTreeList1"), 0, QStringLiteral("mx_bz1"), QStringLiteral("加急"));
    else if (change == QLatin1String("customs"))
        typeCell(grid(form.get(), "bggrid"), 0, QStringLiteral("bg_hscode"), QStringLiteral("1"));
    else
        QVERIFY(triggerMenu(grid(form.get(), "dxTreeList1"), change));
    QVERIFY(form->isModified());
    // Queued before close, which asks during the call.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{changedQuestion});
    // Still two, so the row added through the menu was not stored either.
    QCOMPARE(value(QStringLiteral("select count(*) from doc_documentSub where father=:f"), {document}).toInt(), 2);
}

// Three product lines give three customs lines with the export price; a
// second import appends three more, numbered on.
void tst_DocForm::customsImportAppendsFromProducts()
{
    const auto form = open(QStringLiteral("new"));
    const auto add = picker(form.get());
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C001"));
    // Row 0 of customer C001 is HT-S1, the contract whose three lines init inserted.
    grid(add.get(), "wxhtview")->setFocusedRow(0);
    add->addAllLines();
    // The button is clicked twice on purpose, because the import appends and does not replace what
    // an earlier one brought.
    form->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    form->findChild<QPushButton *>(QStringLiteral("Button1"))->click();

    Vel::TreeList *customs = grid(form.get(), "bggrid");
    QCOMPARE(column(customs, QStringLiteral("b_number")), (QStringList{"1", "2", "3", "4", "5", "6"}));
    QCOMPARE(column(customs, QStringLiteral("bg_wlid")),
             (QStringList{"CP000001", "CP000002", "CP000003", "CP000001", "CP000002", "CP000003"}));
    // These are the sales prices of HT-S1; the purchase prices of the same lines would be 4, 5 and
    // 6.
    QCOMPARE(column(customs, QStringLiteral("bg_price")).mid(0, 3), (QStringList{"10", "11", "12"}));
    QCOMPARE(column(customs, QStringLiteral("bg_qty")).mid(0, 3), (QStringList{"100", "200", "300"}));
    QCOMPARE(customs->cell(0, QStringLiteral("bg_hscode")), QString());
    QVERIFY(form->isModified());

    QVERIFY(form->saveRecord());
    const QString id = text(form.get(), QStringLiteral("B_ID"));
    // Six customs lines stand beside three product lines in the database, so the repeated import
    // did not touch the products.
    QCOMPARE(value(QStringLiteral("select count(*) from doc_documentsub_bg where bg_father=:f"), {id}).toInt(), 6);
    QCOMPARE(value(QStringLiteral("select count(*) from doc_documentSub where father=:f"), {id}).toInt(), 3);
}

// An import that finds no product lines must not mark the form as modified, or closing an
// untouched new document would ask to save.
void tst_DocForm::customsImportOfNoProductsChangesNothing()
{
    const auto form = open(QStringLiteral("new"));
    form->importCustomsLines();
    QCOMPARE(grid(form.get(), "bggrid")->rowCount(), 0);
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_DocForm::sharedMenuActsOnItsGrid_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("customs") << "bggrid";
    QTest::newRow("extension") << "dxTreeList2";
}

void tst_DocForm::sharedMenuActsOnItsGrid()
{
    QFETCH(QString, target);
    const auto form = open(QStringLiteral("mod"), document);
    Vel::TreeList *customs = grid(form.get(), "bggrid");
    Vel::TreeList *extension = grid(form.get(), "dxTreeList2");
    // One menu object serves both grids, so only the grid that received the right click can tell
    // where an item acts.
    QCOMPARE(customs->popupMenu(), extension->popupMenu());
    // Two rows here match the two stored customs lines. With equal counts at the start, 1 against
    // 2 afterwards shows which grid lost a row.
    extension->appendRow();
    extension->appendRow();
    Vel::TreeList *chosen = target == QLatin1String("bggrid") ? customs : extension;
    Vel::TreeList *other = chosen == customs ? extension : customs;
    chosen->setFocusedRow(0);
    runSharedMenu(chosen, QStringLiteral("删除记录"));
    QCOMPARE(chosen->rowCount(), 1);
    QCOMPARE(other->rowCount(), 2);
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    // Takes the question asked by close off the list; its text is checked in another test.
    shownTexts();
}

void tst_DocForm::productAndCustomsFormulas()
{
    const auto form = open(QStringLiteral("mod"), document);
    // The price of this line is 8, so the amount becomes 40 * 8 = 320. With the other line's 540
    // the total is 860.00, and the quantities give 40 + 60 = 100.
    typeCell(grid(form.get(), "dxTreeList1"), 0, QStringLiteral("mx_productqty"), QStringLiteral("40"));
    QCOMPARE(grid(form.get(), "dxTreeList1")->cell(0, QStringLiteral("mx_amount")).toDouble(), 320.0);
    QCOMPARE(text(form.get(), QStringLiteral("cy_TotalAmount")), QStringLiteral("860.00"));
    QCOMPARE(text(form.get(), QStringLiteral("cy_TotalQty")), QStringLiteral("100"));

    Vel::TreeList *customs = grid(form.get(), "bggrid");
    // setCell alone does not announce an edit. The price is put in quietly, and the quantity typed
    // next makes the form calculate the row with both values.
    customs->setCell(1, QStringLiteral("bg_price"), QStringLiteral("2"));
    typeCell(customs, 1, QStringLiteral("bg_qty"), QStringLiteral("30"));
    // 2 * 30 = 60. The quantity total is 50 + 30 = 80, and the amount total is 60.00 because the
    // first customs line has no price.
    QCOMPARE(customs->cell(1, QStringLiteral("bg_amount")).toDouble(), 60.0);
    QCOMPARE(text(form.get(), QStringLiteral("bg_TotalQty")), QStringLiteral("80"));
    QCOMPARE(text(form.get(), QStringLiteral("bg_TotalAmount")), QStringLiteral("60.00"));
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    shownTexts();
}

void tst_DocForm::readOnlyStillPicksButSavesNothing()
{
    // The right is stored before the form opens, so that it is in place when the form is built.
    m_bed.exec(QStringLiteral("insert into b_user_qx (Father, userid, moduleid, qx_level) "
                                          "values ('admin', 'admin', 'doc_document', '只读')"));
    const auto form = open(QStringLiteral("mod"), document);
    QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->isEnabled());
    form->importCustomsLines();
    // Two stored lines plus one for each of the two products.
    QCOMPARE(grid(form.get(), "bggrid")->rowCount(), 4);
    QVERIFY(!form->saveRecord());
    // The grid has changed, yet a read-only form closes without the save question, since there is
    // nothing it could save.
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(value(QStringLiteral("select count(*) from doc_documentsub_bg where bg_father=:f"), {document}).toInt(), 2);
}

// The customs lines go in last: one that does not fit takes the header and
// the product lines with it.
void tst_DocForm::failingCustomsLineLeavesNothing()
{
    const auto form = open(QStringLiteral("new"));
    const QString id = text(form.get(), QStringLiteral("B_ID"));
    edit(form.get(), QStringLiteral("CustomerID"))->setText(QStringLiteral("C002"));
    Vel::TreeList *products = grid(form.get(), "dxTreeList1");
    // The product grid is reached through its own menu, while the customs grid below needs the
    // right click that names it as the target.
    QVERIFY(triggerMenu(products, QStringLiteral("新增记录")));
    products->setCell(0, QStringLiteral("mx_wlid"), QStringLiteral("CP000001"));
    Vel::TreeList *customs = grid(form.get(), "bggrid");
    runSharedMenu(customs, QStringLiteral("新增记录"));
    runSharedMenu(customs, QStringLiteral("新增记录"));
    // Past the form's number check, so that the insert itself fails.
    customs->columnByName(QStringLiteral("bg_qty"))->setNumber(false);
    // The bad value sits in the second customs line, so the header, the product line and the first
    // customs line come before it and have to be taken back.
    customs->setCell(1, QStringLiteral("bg_qty"), QStringLiteral("1.2.3"));
    QVERIFY(form->isModified());

    QVERIFY(!form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("未能保存：“1.2.3”不是有效的数值")});
    // Each entry holds a table and its key column, which complete the query to, for example,
    // "select count(*) from doc_document where B_ID=:k".
    for (const char *table : {"doc_document where B_ID", "doc_documentSub where father", "doc_documentsub_bg where bg_father"})
        QCOMPARE(value(QStringLiteral("select count(*) from %1=:k").arg(QLatin1String(table)), {id}).toInt(), 0);

    // Yes to the close question saves, fails again and keeps the form.
    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(!form->close());
    // Only the first text is compared, because the failed save adds its own message after the
    // question.
    QCOMPARE(shownTexts().first(), changedQuestion);
    QCOMPARE(customs->rowCount(), 2);
    // With the bad value still in the grid, No is the answer that lets the form close.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    shownTexts();
}

// The report centre gets the three stored parts of the document, unopened.
void tst_DocForm::previewHandsHeaderProductsAndCustoms()
{
    const auto form = m_bed.open<ReportProbe>(QStringLiteral("mod"), document);
    // Returns the queries for master, detail and sheet with their SQL and parameters set, which is
    // what the loop below checks one by one.
    const auto queries = form->prepareReport(document);
    const QList<std::pair<Vel::SqlQuery *, QString>> expected{
        {queries.master, QStringLiteral("select * from doc_document where b_id=:b_id")},
        {queries.detail, QStringLiteral("SELECT * from doc_documentSub where father=:father order by serial_number")},
        {queries.sheet, QStringLiteral("SELECT * from doc_documentsub_bg where bg_father=:bg_father order by b_number")},
    };
    for (const auto &[query, sql] : expected) {
        QCOMPARE(query->sql(), sql);
        QVERIFY(!query->isActive());
        // Cuts the parameter's name out of the SQL: the text after the first colon up to the next
        // space, so "father=:father order by serial_number" gives "father".
        const QString param = sql.section(QLatin1Char(':'), 1).section(QLatin1Char(' '), 0, 0);
        QCOMPARE(query->paramByName(param).value().toString(), document);
    }
}

void tst_DocForm::deleteRemovesAllThree()
{
    // Deletes through the record factory, with no form open, the way a caller that knows only the
    // document's number would.
    std::unique_ptr<IRecordInterFace> factory(CreateDocobj(qApp, nullptr));
    IRecordInterFace *record = factory->CreateRecordObject(QStringLiteral("doc_document"));
    QVERIFY(record);
    record->DeleteDocument(document);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    for (const char *table : {"doc_document where B_ID", "doc_documentSub where father", "doc_documentsub_bg where bg_father"})
        QCOMPARE(value(QStringLiteral("select count(*) from %1=:k").arg(QLatin1String(table)), {document}).toInt(), 0);
    // The deletion leaves one log row under the document's number, although the document itself is
    // gone.
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID=:r"), {document}).toInt(), 1);
    record->ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_Doc")});
}

void tst_DocForm::linesNamingAContractProtectIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    // The expected message also decides the checks on the database: with a text the contract must
    // still be there, without one it must be gone.
    QTest::addColumn<QString>("message"); // empty: deleted
    const QString purchaseShipped = QStringLiteral("该采购合同已有出运记录，不能删除！");
    const QString salesUsed = QStringLiteral("该外销合同已有采购或出运记录，不能删除！");
    QTest::newRow("purchase named by shipping lines") << "CG_Stock" << "CG-S2" << purchaseShipped;
    QTest::newRow("purchase not shipped") << "CG_Stock" << "CG-S1" << QString();
    QTest::newRow("sales named by purchase lines") << "WX_SalesConfirm" << openContract << salesUsed;
    // HT-S3 has no purchase line, so this row shows that a shipping line alone is enough to
    // protect a sales contract.
    QTest::newRow("sales named by shipping lines only") << "WX_SalesConfirm" << "HT-S3" << salesUsed;
    QTest::newRow("sales named by nothing") << "WX_SalesConfirm" << "HT-S4" << QString();
}

// A purchase contract goes only while no shipping line names it, a sales
// contract while neither a purchase nor a shipping line does.
void tst_DocForm::linesNamingAContractProtectIt()
{
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(QString, message);
    // HT-S3 and HT-S4 start out the same; only HT-S3 is then named, by a third product line added
    // to CY-T1.
    m_bed.exec(QStringLiteral("insert into WX_SalesConfirm (B_ID, CustomerID) values ('HT-S3', 'C001'), ('HT-S4', 'C001')"));
    m_bed.exec(QStringLiteral("insert into doc_documentSub (father, serial_number, mx_wlid, mx_wxhtid) "
                              "values (:f, 3, 'CP000001', 'HT-S3')"),
               {document});
    const bool purchase = kind == QLatin1String("CG_Stock");
    std::unique_ptr<IRecordInterFace> factory(purchase ? CreateCGObj(qApp, nullptr) : CreateWXObj(qApp, nullptr));
    // Deleting reports its outcome as a message in either case, so the text is the first thing
    // compared.
    factory->CreateRecordObject(kind)->DeleteDocument(id);
    QCOMPARE(shownTexts(), QStringList{message.isEmpty() ? QStringLiteral("删除成功!") : message});
    QCOMPARE(value(QStringLiteral("select count(*) from %1 where B_ID=:b").arg(kind), {id}).toInt(),
             message.isEmpty() ? 0 : 1);
    // The purchase lines share the fate of their header: they remain when deletion is refused and
    // go when it succeeds.
    if (purchase)
        QCOMPARE(value(QStringLiteral("select count(*) from CG_StockSub where father=:f"), {id}).toInt() > 0,
                 !message.isEmpty());
}

void tst_DocForm::pickerListsOpenContracts_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QStringList>("contracts");
    QTest::addColumn<QStringList>("lines"); // of the first contract
    // The two HT202611 contracts are not inserted by init; they come with the data the bed starts
    // from.
    QTest::newRow("open lines") << "C001" << QStringList{openContract, "HT202611-0001", "HT202611-0002"}
                                << QStringList{"CP000001", "CP000002", "CP000003"};
    // Of the two lines of HT-S2 only CP000005 is open. All its pieces have shipped, so it is
    // listed for its cartons alone.
    QTest::newRow("quantity shipped, two cartons left") << "C002" << QStringList{shippedContract}
                                                        << QStringList{"CP000005"};
    QTest::newRow("no contract") << "C003" << QStringList() << QStringList();
}

void tst_DocForm::pickerListsOpenContracts()
{
    QFETCH(QString, customer);
    QFETCH(QStringList, contracts);
    QFETCH(QStringList, lines);
    const auto form = open(QStringLiteral("new"));
    const auto add = picker(form.get());
    // Setting the text is enough to list the customer's contracts; no button is pressed.
    edit(add.get(), QStringLiteral("customerid"))->setText(customer);
    QCOMPARE(column(grid(add.get(), "wxhtview"), QStringLiteral("col_wxhtid")), contracts);
    if (contracts.isEmpty())
        return;
    // Focusing a contract fills the list of its open lines, so this must come before that list is
    // read.
    grid(add.get(), "wxhtview")->setFocusedRow(0);
    Vel::TreeList *open = grid(add.get(), "hcview");
    QCOMPARE(column(open, QStringLiteral("mx_wlid")), lines);
    if (customer == QLatin1String("C002")) {
        // 60 pieces bought less 60 shipped leaves 0, and 6 cartons less 4 shipped leaves 2.
        // sumcartons is the shipped part, 4.
        QCOMPARE(open->cell(0, QStringLiteral("notcyqty")).toDouble(), 0.0);
        QCOMPARE(open->cell(0, QStringLiteral("notcyctns")).toDouble(), 2.0);
        QCOMPARE(open->cell(0, QStringLiteral("sumcartons")).toDouble(), 4.0);
        QCOMPARE(open->cell(0, QStringLiteral("mx_cghtid")), QStringLiteral("CG-S2"));
    }

    // Another customer clears both lists.
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C003"));
    QCOMPARE(grid(add.get(), "wxhtview")->rowCount(), 0);
    QCOMPARE(open->rowCount(), 0);
}

// 33 columns in their fixed order on a small screen: the lines scroll so
// that the unshipped quantity shows whole, and no caption is cut.
void tst_DocForm::pickerKeepsTheUnshippedQuantityInView()
{
    const auto form = open(QStringLiteral("new"));
    const auto add = picker(form.get());
    // The picker has to be shown, since column widths and scroll positions are only meaningful for
    // a laid-out window.
    add->show();
    Vel::TreeList *lines = grid(add.get(), "hcview");
    QVERIFY(add->width() <= add->screen()->availableGeometry().width());
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C001"));
    grid(add.get(), "wxhtview")->setFocusedRow(0);
    QCOMPARE(lines->rowCount(), 3);

    const QList<Vel::TreeListColumn *> shown = lines->columnsInDisplayOrder(true);
    QCOMPARE(shown.first()->name(), QStringLiteral("mx_wlid"));
    QCOMPARE(shown.last()->name(), QStringLiteral("notcyqty"));
    // The model is addressed by the column's own index, which need not equal its place in the
    // display order.
    const QModelIndex unshipped = lines->model()->index(0, shown.last()->index());
    // Retried because the scrolling may happen only once pending events are handled. The whole
    // cell must lie in the viewport, not just a part of it.
    QTRY_VERIFY(lines->viewport()->rect().contains(lines->visualRect(unshipped)));
    QHeaderView *header = lines->horizontalHeader();
    // A section narrower than its size hint would cut its caption; the column's name is printed on
    // failure.
    for (const Vel::TreeListColumn *c : shown)
        QVERIFY2(header->sectionSize(c->index()) >= header->sectionSizeHint(c->index()), qPrintable(c->name()));
}

void tst_DocForm::addingOneLineFillsTheHeader()
{
    const auto form = open(QStringLiteral("new"));
    const auto add = picker(form.get());
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C001"));
    grid(add.get(), "wxhtview")->setFocusedRow(0);
    // Row 1 is CP000002, which fixes the expected values below: quantity 200, purchase price 5,
    // sales price 11.
    grid(add.get(), "hcview")->setFocusedRow(1);
    add->addFocusedLine();

    Vel::TreeList *products = grid(form.get(), "dxTreeList1");
    QCOMPARE(column(products, QStringLiteral("mx_wlid")), QStringList{"CP000002"});
    QCOMPARE(products->cell(0, QStringLiteral("mx_productqty")), QStringLiteral("200"));
    QCOMPARE(products->cell(0, QStringLiteral("mx_cgprice")).toDouble(), 5.0);
    QCOMPARE(products->cell(0, QStringLiteral("mx_wxprice")).toDouble(), 11.0);
    QCOMPARE(products->cell(0, QStringLiteral("mx_cghtid")), QStringLiteral("CG-S1"));
    // The line that was added leaves the picker's list at once, and the other two stay.
    QCOMPARE(column(grid(add.get(), "hcview"), QStringLiteral("mx_wlid")), (QStringList{"CP000001", "CP000003"}));
    QCOMPARE(text(form.get(), QStringLiteral("SalesNo")), openContract);
    QCOMPARE(text(form.get(), QStringLiteral("OrderNo")), QStringLiteral("PO-7"));
    QCOMPARE(text(form.get(), QStringLiteral("CustomerID")), QStringLiteral("C001"));
    QCOMPARE(text(form.get(), QStringLiteral("Shipdate")), QStringLiteral("2027-01-15"));
    // The contract inserted by init has no country, address or bank, so these values have to come
    // from other data about the customer.
    QCOMPARE(text(form.get(), QStringLiteral("DestCountry")), QStringLiteral("中国"));
    QCOMPARE(memo(form.get(), "Notify"), QStringLiteral("上海华联贸易有限公司\n上海市浦东新区世纪大道100号"));
    QCOMPARE(memo(form.get(), "LCSPPerson"), memo(form.get(), "Notify"));
    QCOMPARE(memo(form.get(), "LCOpenBank"), QStringLiteral("中国银行上海分行"));
    QVERIFY(form->isModified());
}

void tst_DocForm::contractKeepsTypedHeaderWhereItHasNoValue_data()
{
    // One name serves for both the edit on the form and the column of doc_document read after
    // saving.
    QTest::addColumn<QString>("control");       // of the document, also its column
    QTest::addColumn<QString>("contractColumn"); // of WX_SalesConfirm
    QTest::addColumn<QVariant>("contractValue");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("定单号, contract without") << "OrderNo" << "OrderNO" << QVariant() << "PO-WA-1" << "PO-WA-1";
    // An empty text in the contract counts as no value, just like the null in the row before.
    QTest::newRow("定单号, contract empty") << "OrderNo" << "OrderNO" << QVariant(QString()) << "PO-WA-1" << "PO-WA-1";
    QTest::newRow("付款方式, contract without") << "Payment" << "Payment" << QVariant() << "T/T" << "T/T";
    QTest::newRow("装运期限, contract without") << "Shipdate" << "ConsignmentDate" << QVariant() << "2027-03-01"
                                            << "2027-03-01";
    QTest::newRow("定单号, the contract's replaces") << "OrderNo" << "OrderNO" << QVariant("PO-9") << "PO-WA-1" << "PO-9";
    QTest::newRow("付款方式, the contract's replaces") << "Payment" << "Payment" << QVariant("L/C") << "T/T" << "L/C";
}

// The contract's header values are copied, but one it lacks never wipes
// what the clerk typed, on the form or in the saved document.
void tst_DocForm::contractKeepsTypedHeaderWhereItHasNoValue()
{
    QFETCH(QString, control);
    QFETCH(QString, contractColumn);
    QFETCH(QVariant, contractValue);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // A column name cannot be a bound parameter, so it is put into the text, while the value is
    // bound and may be null.
    m_bed.exec(QStringLiteral("insert into WX_SalesConfirm (B_ID, CustomerID, CustomerName, %1) values ('HT-S3', 'C001', "
                              "'上海华联贸易有限公司', :v)")
                   .arg(contractColumn),
               {contractValue});
    // Gives HT-S3 a purchase line of 10 pieces in 1 carton, so that the picker has something to
    // add from it.
    m_bed.exec(QStringLiteral("insert into CG_StockSub (father, serial_number, mx_wlid, mx_productqty, mx_cartons, "
                              "mx_wxhtno) values ('CG-S1', 4, 'CP000001', 10, 1, 'HT-S3')"));

    const auto form = open(QStringLiteral("new"));
    // Typed before the line is added, so that there is a value the contract could overwrite.
    edit(form.get(), control)->setText(typed);
    const auto add = picker(form.get());
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C001"));
    Vel::TreeList *contracts = grid(add.get(), "wxhtview");
    // C001 has several contracts, so the row is looked up by number; indexOf gives -1 when HT-S3
    // is not listed.
    const int contract = int(column(contracts, QStringLiteral("col_wxhtid")).indexOf(QStringLiteral("HT-S3")));
    QVERIFY(contract >= 0);
    contracts->setFocusedRow(contract);
    grid(add.get(), "hcview")->setFocusedRow(0);
    add->addFocusedLine();
    QCOMPARE(text(form.get(), QStringLiteral("SalesNo")), QStringLiteral("HT-S3"));
    QCOMPARE(text(form.get(), control), expected);

    const QString id = text(form.get(), QStringLiteral("B_ID"));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    // Ten characters keep only the day when a stored date reads back with a time, so it equals
    // "2027-03-01". The other expected texts are shorter and stay whole.
    QCOMPARE(value(QStringLiteral("select %1 from doc_document where B_ID=:b").arg(control), {id}).toString().left(10),
             expected);
}

// "全部添加" twice before saving: the view still lists the unsaved lines.
void tst_DocForm::addingAllLinesTwice()
{
    const auto form = open(QStringLiteral("new"));
    const auto add = picker(form.get());
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C001"));
    grid(add.get(), "wxhtview")->setFocusedRow(0);
    add->addAllLines();
    Vel::TreeList *products = grid(form.get(), "dxTreeList1");
    QCOMPARE(column(products, QStringLiteral("mx_wlid")), (QStringList{"CP000001", "CP000002", "CP000003"}));
    QCOMPARE(column(products, QStringLiteral("mx_wxhtid")), (QStringList{openContract, openContract, openContract}));
    // Purchase prices 4, 5 and 6, each on the line it was bought with.
    QCOMPARE(column(products, QStringLiteral("mx_cgprice")), (QStringList{"4", "5", "6"}));
    QCOMPARE(grid(add.get(), "hcview")->rowCount(), 0);

    // Listing again reads the stored documents, where these lines do not yet exist, so all three
    // come back.
    add->listOpenLines();
    QCOMPARE(grid(add.get(), "hcview")->rowCount(), 3);
    add->addAllLines();
    // The same lines are appended once more, not merged with the first three.
    QCOMPARE(products->rowCount(), 6);
}

void tst_DocForm::addingNothingChangesNothing()
{
    const auto form = open(QStringLiteral("mod"), document);
    const auto add = picker(form.get());
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C001"));
    add->addAllLines(); // no contract chosen: an empty list
    grid(add.get(), "wxhtview")->setFocusedRow(0);
    // -1 means no focused row, so the contract's lines are listed but none is chosen.
    grid(add.get(), "hcview")->setFocusedRow(-1);
    add->addFocusedLine();
    QCOMPARE(grid(form.get(), "dxTreeList1")->rowCount(), 2);
    // The picker is set to C001, but with no line added the header keeps the customer of the
    // document.
    QCOMPARE(text(form.get(), QStringLiteral("CustomerID")), QStringLiteral("C002"));
    QCOMPARE(text(form.get(), QStringLiteral("SalesNo")), QString());
    QVERIFY(!form->isModified());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_DocForm::anotherCustomerAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void tst_DocForm::anotherCustomerAsksFirst()
{
    QFETCH(bool, yes);
    const auto form = open(QStringLiteral("mod"), document); // lines of C002
    const auto add = picker(form.get());
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C001"));
    grid(add.get(), "wxhtview")->setFocusedRow(0);
    // The answer is queued first, as addAllLines asks before it adds.
    DialogService::queueButton(yes ? QMessageBox::Yes : QMessageBox::No);
    add->addAllLines();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("单证中已有客户 C002 的商品，是否加入客户 C001 的商品？")});
    // Yes gives the 2 lines of C002 plus 3 of C001. No leaves the 2, and the next two checks show
    // that header and picker stay as they were.
    QCOMPARE(grid(form.get(), "dxTreeList1")->rowCount(), yes ? 5 : 2);
    QCOMPARE(text(form.get(), QStringLiteral("CustomerID")), yes ? QStringLiteral("C001") : QStringLiteral("C002"));
    QCOMPARE(grid(add.get(), "hcview")->rowCount(), yes ? 0 : 3);
    // After No no line was added, so only the Yes case goes on to close the form and discard its
    // changes.
    if (!yes)
        return;
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    shownTexts();
}

// Lines of a document count as shipped once it is saved.
void tst_DocForm::shippedCountsOnlySavedDocuments()
{
    const auto form = open(QStringLiteral("new"));
    const auto add = picker(form.get());
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C001"));
    grid(add.get(), "wxhtview")->setFocusedRow(0);
    add->addAllLines();
    QVERIFY(form->saveRecord());
    shownTexts();

    // The contracts are listed afresh. All three lines of HT-S1 are now stored as shipped in full,
    // so it is no longer among them.
    add->listContracts();
    QVERIFY(!column(grid(add.get(), "wxhtview"), QStringLiteral("col_wxhtid")).contains(openContract));
    // The view counts the saved 300 pieces of CP000003 as shipped against its purchase line.
    QCOMPARE(value(QStringLiteral("select sumqty from v_wxcgtocy where father='CG-S1' and mx_wlid='CP000003'")).toDouble(),
             300.0);
}

// One product on two lines of a contract at two prices, bought on two
// purchase lines: each purchase line keeps the price of its contract line,
// and shipping the first line leaves the second open in full.
void tst_DocForm::repeatedProductCountsPerLine()
{
    const QString contract = QStringLiteral("HT-TWO");
    // C003 has no other contract, so HT-TWO is row 0 in the picker.
    m_bed.exec(QStringLiteral("insert into WX_SalesConfirm (B_ID, CustomerID) values (:b, 'C003')"), {contract});
    const QString salesLine = QStringLiteral(
        "insert into WX_SalesConfirmSub (father, serial_number, mx_wlid, mx_price, mx_lineid) values (:f, :n, 'CP000001', :p, :l)");
    m_bed.exec(salesLine, {contract, 1, 10.0, "a"});
    m_bed.exec(salesLine, {contract, 2, 12.0, "b"});
    m_bed.exec(QStringLiteral("insert into CG_Stock (B_ID, SupplyID) values ('CG-TWO', 'GYS00001')"));
    const QString stockLine = QStringLiteral(
        "insert into CG_StockSub (father, serial_number, mx_wlid, mx_productqty, mx_cartons, mx_price, mx_wxhtno, "
        "mx_lineid, mx_wxlineid) values ('CG-TWO', :n, 'CP000001', :q, :c, 4, :h, :l, :s)");
    // The last value is the id of the contract line: p1 was bought for "a" at price 10, p2 for "b"
    // at price 12. The product number alone could not tell them apart.
    m_bed.exec(stockLine, {1, 100, 10, contract, "p1", "a"});
    m_bed.exec(stockLine, {2, 50, 5, contract, "p2", "b"});

    const auto form = open(QStringLiteral("new"));
    const auto add = picker(form.get());
    edit(add.get(), QStringLiteral("customerid"))->setText(QStringLiteral("C003"));
    grid(add.get(), "wxhtview")->setFocusedRow(0);
    Vel::TreeList *open = grid(add.get(), "hcview");
    QCOMPARE(column(open, QStringLiteral("mx_wxprice")), (QStringList{"10", "12"}));
    // 100 * 10 = 1000 and 50 * 12 = 600, so each purchase line is valued at the price of its own
    // contract line.
    QCOMPARE(column(open, QStringLiteral("mx_amount")), (QStringList{"1000", "600"}));
    open->setFocusedRow(0);
    add->addFocusedLine();
    Vel::TreeList *products = grid(form.get(), "dxTreeList1");
    // The product line carries the id of its purchase line, so that shipped quantities can be
    // counted against that line.
    QCOMPARE(products->cell(0, QStringLiteral("mx_cglineid")), QStringLiteral("p1"));
    QVERIFY(form->saveRecord());
    shownTexts();

    add->listOpenLines();
    QCOMPARE(open->rowCount(), 1);
    // The remaining line is the one at price 12, with its 50 pieces open and none counted as
    // shipped.
    QCOMPARE(open->cell(0, QStringLiteral("mx_wxprice")).toDouble(), 12.0);
    QCOMPARE(open->cell(0, QStringLiteral("notcyqty")).toDouble(), 50.0);
    QCOMPARE(open->cell(0, QStringLiteral("sumqty")).toDouble(), 0.0);
    // Asks the view per purchase line. Counting by product would put the 100 shipped pieces on
    // both lines.
    const QString shipped = QStringLiteral("select sumqty from v_wxcgtocy where father='CG-TWO' and mx_lineid=:l");
    QCOMPARE(value(shipped, {"p1"}).toDouble(), 100.0);
    QCOMPARE(value(shipped, {"p2"}).toDouble(), 0.0);
}

void tst_DocForm::headerNumberFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("letters") << "InvoiceAmount" << "abc" << QStringLiteral("“发票金额”不是有效的数字：abc（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）") << QVariant();
    QTest::newRow("decimal comma") << "TotalReceive" << "3,50" << QStringLiteral("“应收金额”不是有效的数字：3,50（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）") << QVariant();
    // The middle character is the letter O, not a zero.
    QTest::newRow("customs total") << "bg_TotalQty" << "6O0" << QStringLiteral("“数量合计”不是有效的数字：6O0（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）") << QVariant();
    QTest::newRow("exponent") << "InvoiceAmount" << "1e15" << QStringLiteral("“发票金额”不是有效的数字：1e15（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）") << QVariant();
    // Fourteen digits before the point are allowed, but this fraction would round up at four
    // decimals to 100000000000000, which has fifteen.
    QTest::newRow("beyond the column's range") << "InvoiceAmount" << "99999999999999.99999" << QStringLiteral("“发票金额”不是有效的数字：99999999999999.99999（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）") << QVariant();
    // Without sign and separators fifteen digits remain, one more than allowed.
    QTest::newRow("fifteen digits") << "TotalReceive" << "-100,000,000,000,000" << QStringLiteral("“应收金额”不是有效的数字：-100,000,000,000,000（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）") << QVariant();
    QTest::newRow("fourteen digits") << "InvoiceAmount" << "99999999999999" << QString() << QVariant(99999999999999.0);
    QTest::newRow("thousands") << "TotalReceive" << "1,234.5" << QString() << QVariant(1234.5);
    // Full-width digits are accepted and stored as the plain number 12.
    QTest::newRow("full-width") << "InsuranceAmount" << QStringLiteral("１２") << QString() << QVariant(12.0);
    // Clearing the field stores null, not zero and not the earlier value.
    QTest::newRow("empty is no value") << "InvoiceAmount" << "" << QString() << QVariant();
}

void tst_DocForm::headerNumberFields()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // All four fields start at 7, so a refused save, which leaves 7, can be told from one that
    // stored zero or null.
    m_bed.exec(QStringLiteral("update doc_document set InvoiceAmount=7, TotalReceive=7, InsuranceAmount=7, "
                              "bg_TotalQty=7 where B_ID=:b"),
               {document});
    const auto form = open(QStringLiteral("mod"), document);
    QLineEdit *number = edit(form.get(), field);
    number->setText(typed);
    // Drops texts shown while opening and typing, so the checks below see only those of the save.
    shownTexts();

    const bool saved = form->saveRecord();
    const QVariant now = value(QStringLiteral("select %1 from doc_document where B_ID=:b").arg(field), {document});
    if (!message.isEmpty()) {
        QVERIFY(!saved);
        QCOMPARE(shownTexts(), QStringList{message});
        // The refused text stays in the field for the user to correct, and the stored 7 is
        // unchanged.
        QCOMPARE(number->text(), typed);
        QCOMPARE(now.toDouble(), 7.0);
        return;
    }
    QVERIFY(saved);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("更新成功!")});
    QFETCH(QVariant, stored);
    // Compared separately because a null converts to 0.0, so the number alone would not tell an
    // empty field from a stored zero.
    QCOMPARE(now.isNull(), stored.isNull());
    QCOMPARE(now.toDouble(), stored.toDouble());
}

// Provides main with the application object the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_DocForm)
#include "tst_docform.moc"
