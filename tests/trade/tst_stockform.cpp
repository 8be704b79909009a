/*
 * Exercises the purchase contract form TStockfrm against contracts that init inserts: one export
 * contract to pick lines from and one stored purchase contract. The tests follow a line from the
 * picker into the grid, through the recomputed amounts and totals, and into CG_Stock and
 * CG_StockSub, where SQL confirms what was stored. They also cover what must not be stored, on a
 * read-only right, a failed insert or a declined question. Answers to dialogs are queued before
 * the action that opens them, and reading the shown texts clears them, so the order of those calls
 * matters.
 */
#include <tests/support/DemoFormTest.h>
#include <tests/support/FormTestSupport.h>

#include <trade/buyledger/Buyledger.h>
#include <trade/buyledger/TStockfrm.h>

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/core/Session.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using Vel::DialogService;

namespace {

const QString stock = QStringLiteral("CG-T1");    // two lines from GYS00001
const QString salesContract = QStringLiteral("HT-T1"); // three lines of C001

using FormTest::changedQuestion;
using FormTest::column;
using FormTest::edit;
using FormTest::lines;
using FormTest::shownTexts;
using FormTest::text;
using FormTest::triggerMenu;
using FormTest::typeCell;

} // namespace

class tst_StockForm : public DemoFormTest<TStockfrm>
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so each starts from the
    // same two contracts, whatever the test before it saved or deleted.
    void init();
    void cleanup();

    void newContractHasNumberAndAsksNothing();
    void loadsHeaderAndLines();
    void contractLinePickCarriesContractNumber();
    void productSourceOpensTheProductTree();
    void linesNameTheHeaderSupplier_data();
    void linesNameTheHeaderSupplier();
    void cellEditRecomputesFocusedRowAndTotals();
    void detailDialogMarksModifiedEvenCancelled_data();
    void detailDialogMarksModifiedEvenCancelled();
    void rowCommandsMarkModified_data();
    void rowCommandsMarkModified();
    void copyStoresASecondContract();
    void readOnlySavesByNoPath();
    void failingSecondLineLeavesNothing();
    void deleteRemovesHeaderAndLines();
    void factoryOpensTheForm();
    void paymentTakesNumbersOnly();
};

void tst_StockForm::init()
{
    // The bed has to be started before the inserts below, which go through it.
    m_bed.begin();
    m_bed.exec(QStringLiteral("insert into WX_SalesConfirm (B_ID, CustomerID, CustomerName) "
                                "values (:b, 'C001', '上海华联贸易有限公司')"),
                 {salesContract});
    // The three lines share what the literals fix: 24 pieces to a carton, a weight of 13.3, and
    // GYS00001 as supplier. linesNameTheHeaderSupplier depends on that supplier differing from the
    // GYS00002 it puts in the header.
    const QString salesLine = QStringLiteral(
        "insert into WX_SalesConfirmSub (father, serial_number, mx_wlid, mx_b_name, mx_productqty, mx_price, "
        "mx_b_price, mx_b_qtypercarton, mx_b_singlegw, mx_supplyid, mx_lineid) values (:f, :n, :w, :name, :q, :p, :bp, "
        "24, 13.3, 'GYS00001', :l)");
    m_bed.exec(salesLine, {salesContract, 1, "CP000001", "T恤", 480, 5.95, 4.2, "L1"});
    // The line the pick tests choose. Its two prices differ, 9.5 in mx_price and 6.8 in
    // mx_b_price, so a pick that copied the wrong one is noticed; L2 identifies the line after the
    // pick.
    m_bed.exec(salesLine, {salesContract, 2, "CP000002", "卫衣", 240, 9.5, 6.8, "L2"});
    m_bed.exec(salesLine, {salesContract, 3, "CP000003", "短裤", 120, 3.2, 2.1, "L3"});

    // The header total agrees with the lines inserted below: 1008 + 200 = 1208.
    m_bed.exec(QStringLiteral("insert into CG_Stock (B_ID, SupplyID, SupplyName, TotalAmount) "
                                "values (:b, 'GYS00001', '绍兴华纺针织有限公司', 1208)"),
                 {stock});
    const QString stockLine = QStringLiteral(
        "insert into CG_StockSub (father, serial_number, mx_wlid, mx_productqty, mx_price, mx_amount, "
        "mx_b_qtypercarton, mx_b_singlegw, mx_wxhtno) values (:f, :n, :w, :q, :p, :a, 24, 13.3, :h)");
    // Amounts are stored consistent with quantity and price, 240 × 4.2 = 1008 and 100 × 2 = 200,
    // so any other figure in a test comes from a recomputation or from a value the test planted.
    m_bed.exec(stockLine, {stock, 1, "CP000001", 240, 4.2, 1008, salesContract});
    m_bed.exec(stockLine, {stock, 2, "CP000002", 100, 2, 200, salesContract});
}

void tst_StockForm::cleanup()
{
    m_bed.end();
}

void tst_StockForm::newContractHasNumberAndAsksNothing()
{
    const auto form = open(QStringLiteral("new"));
    QVERIFY2(text(form.get(), QStringLiteral("B_ID")).startsWith(QStringLiteral("CG")),
             qPrintable(text(form.get(), QStringLiteral("B_ID"))));
    QVERIFY(!edit(form.get(), QStringLiteral("B_ID"))->isReadOnly());
    QCOMPARE(text(form.get(), QStringLiteral("StockDate")), QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(lines(form.get())->rowCount(), 0);
    // Export-contract lines are the source a new contract starts with.
    // contractLinePickCarriesContractNumber relies on this and never sets the button.
    QVERIFY(form->findChild<QRadioButton *>(QStringLiteral("selectfromwxht"))->isChecked());
    // The number and today's date were filled in by the form, not by the user, so they must not
    // make the close ask.
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_StockForm::loadsHeaderAndLines()
{
    const auto form = open(QStringLiteral("mod"), stock);
    QCOMPARE(text(form.get(), QStringLiteral("SupplyName")), QStringLiteral("绍兴华纺针织有限公司"));
    QCOMPARE(column(lines(form.get()), QStringLiteral("mx_wlid")), (QStringList{"CP000001", "CP000002"}));
    QCOMPARE(column(lines(form.get()), QStringLiteral("mx_wxhtno")), (QStringList{salesContract, salesContract}));
    // The number can be edited on a new contract but is locked once the contract is stored, since
    // the lines refer to it through father.
    QVERIFY(edit(form.get(), QStringLiteral("B_ID"))->isReadOnly());
    QVERIFY(!form->isModified());
}

// The default source: export-contract lines, in the flat dialog. The line
// keeps its contract number and the contract's purchase price.
void tst_StockForm::contractLinePickCarriesContractNumber()
{
    const auto form = open(QStringLiteral("new"));
    edit(form.get(), QStringLiteral("SupplyID"))->setText(QStringLiteral("GYS00001"));
    Vel::TreeList *grid = lines(form.get());
    // The row "新增记录" adds is the one the pick fills.
    QVERIFY(triggerMenu(grid, QStringLiteral("新增记录")));
    DialogService::queueDialog([](QDialog *dialog) { QVERIFY(FormTest::pickListedRow(dialog, QStringLiteral("货号"), QStringLiteral("CP000002"))); });
    // clickEditButton takes no cell, so the focus decides which one is meant. The column is set
    // here; the row is the one just added.
    grid->setFocusedColumn(grid->columnByName(QStringLiteral("mx_wlid")));
    QVERIFY(grid->clickEditButton());

    // takeShown is read instead of shownTexts because the window title is checked too, not only
    // the dialog's class name.
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("TSelectFrm"));
    QCOMPARE(shown.first().title, QStringLiteral("请选择商品"));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_wlid")), QStringLiteral("CP000002"));
    QCOMPARE(grid->cell(0, QStringLiteral("mx_b_name")), QStringLiteral("卫衣"));
    QCOMPARE(grid->cell(0, QStringLiteral("mx_wxhtno")), salesContract);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_wxlineid")), QStringLiteral("L2")); // the contract line itself
    // The purchase price from mx_b_price, not the 9.5 of mx_price.
    QCOMPARE(grid->cell(0, QStringLiteral("mx_price")).toDouble(), 6.8);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_productqty")).toDouble(), 240.0);
    QVERIFY(form->isModified());

    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    const QString id = text(form.get(), QStringLiteral("B_ID"));
    QCOMPARE(value(QStringLiteral("select mx_wxhtno from CG_StockSub where father=:f"), {id}).toString(), salesContract);
    QCOMPARE(value(QStringLiteral("select mx_wxlineid from CG_StockSub where father=:f"), {id}).toString(),
             QStringLiteral("L2"));
    // The stored line also gets an identifier of its own, which nobody typed. It is separate from
    // mx_wxlineid, which points back to the export-contract line.
    QVERIFY(!value(QStringLiteral("select mx_lineid from CG_StockSub where father=:f"), {id}).toString().isEmpty());
}

void tst_StockForm::productSourceOpensTheProductTree()
{
    const auto form = open(QStringLiteral("mod"), stock);
    // Switching the source changes which dialog the same button opens: the product tree in place
    // of the flat list.
    form->findChild<QRadioButton *>(QStringLiteral("selectfromsp"))->setChecked(true);
    Vel::TreeList *grid = lines(form.get());
    grid->setFocusedRow(0);
    grid->setFocusedColumn(grid->columnByName(QStringLiteral("mx_wlid")));
    DialogService::queueDialog([](QDialog *dialog) { dialog->reject(); });
    QVERIFY(grid->clickEditButton());
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("TTrvSelectFrm"));
    // A cancelled pick leaves both lines as they were and the record unmodified. The detail dialog
    // differs: it marks the record even when cancelled.
    QCOMPARE(column(grid, QStringLiteral("mx_wlid")), (QStringList{"CP000001", "CP000002"}));
    QVERIFY(!form->isModified());
}

void tst_StockForm::linesNameTheHeaderSupplier_data()
{
    // The three ways a header can get its supplier. They differ in when the line learns of it: at
    // the pick, when the header changes later, or by the time of the save.
    QTest::addColumn<QString>("how");
    QTest::newRow("supplier picked first") << "first";
    QTest::newRow("supplier chosen after the line") << "after";
    QTest::newRow("supplier code typed") << "typed";
}

// A purchase contract buys from its one supplier: a line taken from an
// export-contract line of another supplier names the header's, on the form,
// in the stored lines and in what the shipment picker reads.
void tst_StockForm::linesNameTheHeaderSupplier()
{
    QFETCH(QString, how);
    const auto form = open(QStringLiteral("new"));
    const QString id = text(form.get(), QStringLiteral("B_ID"));
    // "typed" enters only the code, in small letters, and leaves the name empty. The save must
    // then store GYS00002 in capitals together with the supplier's name. The other two ways fill
    // both fields, as a pick from the list would.
    const auto chooseSupplier = [&] {
        if (how == QLatin1String("typed")) {
            QTest::keyClicks(edit(form.get(), QStringLiteral("SupplyID")), QStringLiteral("gys00002"));
            return;
        }
        edit(form.get(), QStringLiteral("SupplyID"))->setText(QStringLiteral("GYS00002"));
        edit(form.get(), QStringLiteral("SupplyName"))->setText(QStringLiteral("南通金叶家纺厂"));
    };
    if (how != QLatin1String("after"))
        chooseSupplier();
    Vel::TreeList *grid = lines(form.get());
    QVERIFY(triggerMenu(grid, QStringLiteral("新增记录")));
    DialogService::queueDialog([](QDialog *dialog) {
        QVERIFY(FormTest::pickListedRow(dialog, QStringLiteral("货号"), QStringLiteral("CP000002")));
    });
    FormTest::clickCellButton(grid, 0, QStringLiteral("mx_wlid"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TSelectFrm")});
    // With no supplier in the header yet, the line keeps the one from the export contract,
    // GYS00001. Choosing the header's supplier afterwards must overwrite it in the existing line.
    if (how == QLatin1String("after")) {
        QCOMPARE(grid->cell(0, QStringLiteral("mx_supplyid")), QStringLiteral("GYS00001"));
        chooseSupplier();
    }
    // For a typed code the grid is not checked at this point; that case is judged by the stored
    // rows below.
    if (how != QLatin1String("typed")) {
        QCOMPARE(grid->cell(0, QStringLiteral("mx_supplyid")), QStringLiteral("GYS00002"));
        QCOMPARE(grid->cell(0, QStringLiteral("mx_supplyname")), QStringLiteral("南通金叶家纺厂"));
    }

    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    // From here on the three cases must end alike: header, line and view all name GYS00002,
    // however the supplier was entered.
    QCOMPARE(value(QStringLiteral("select SupplyID from CG_Stock where B_ID=:b"), {id}).toString(),
             QStringLiteral("GYS00002"));
    QCOMPARE(value(QStringLiteral("select SupplyName from CG_Stock where B_ID=:b"), {id}).toString(),
             QStringLiteral("南通金叶家纺厂"));
    QCOMPARE(value(QStringLiteral("select mx_supplyid from CG_StockSub where father=:f"), {id}).toString(),
             QStringLiteral("GYS00002"));
    QCOMPARE(value(QStringLiteral("select mx_supplyname from CG_StockSub where father=:f"), {id}).toString(),
             QStringLiteral("南通金叶家纺厂"));
    QCOMPARE(value(QStringLiteral("select mx_supplyid from v_wxcgtocy where father=:f"), {id}).toString(),
             QStringLiteral("GYS00002"));
}

void tst_StockForm::cellEditRecomputesFocusedRowAndTotals()
{
    const auto form = open(QStringLiteral("mod"), stock);
    Vel::TreeList *grid = lines(form.get());
    // Row 1 holds a stale amount: only the focused row is recomputed.
    grid->setCell(1, QStringLiteral("mx_amount"), QStringLiteral("1"));
    // typeCell acts as a user's edit and starts the recomputation. The setCell above does not,
    // which is how the stale 1 could be planted.
    typeCell(grid, 0, QStringLiteral("mx_productqty"), QStringLiteral("250"));

    QVERIFY(form->isModified());
    // 250 × 4.2 = 1050.
    QCOMPARE(grid->cell(0, QStringLiteral("mx_amount")).toDouble(), 1050.0);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_cartons")), QStringLiteral("11")); // 250 / 24 rounds away
    // The weight follows the rounded-up cartons and not the pieces: 11 × 13.3 = 146.3.
    QCOMPARE(grid->cell(0, QStringLiteral("mx_gw")).toDouble(), 11 * 13.3);
    QCOMPARE(grid->cell(1, QStringLiteral("mx_amount")), QStringLiteral("1"));
    // The totals add up the cells as they stand, stale ones included: 1050 + 1 = 1051. The
    // quantity is 250 + 100 = 350.
    QCOMPARE(text(form.get(), QStringLiteral("TotalAmount")), QStringLiteral("1051.00"));
    QCOMPARE(text(form.get(), QStringLiteral("TotalQty")), QStringLiteral("350"));

    // Yes makes close save first. The update message and the stored 1051 show that the save ran.
    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), (QStringList{changedQuestion, QStringLiteral("更新成功!")}));
    QCOMPARE(value(QStringLiteral("select TotalAmount from CG_Stock where B_ID=:b"), {stock}).toDouble(), 1051.0);
}

void tst_StockForm::detailDialogMarksModifiedEvenCancelled_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("取消") << false;
    QTest::newRow("确认") << true;
}

// The dialog counts as an edit of its line: the record is marked either way
// and the group recomputes that line alone.
void tst_StockForm::detailDialogMarksModifiedEvenCancelled()
{
    QFETCH(bool, confirm);
    const auto form = open(QStringLiteral("mod"), stock);
    Vel::TreeList *grid = lines(form.get());
    // Changes the second line without recomputing it. If the dialog on the first line recomputed
    // every row, this one would turn into 50 × 2 = 100; the test expects the 200 it had.
    grid->setCell(1, QStringLiteral("mx_productqty"), QStringLiteral("50"));
    grid->setFocusedRow(0);
    DialogService::queueDialog([confirm](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("采购合同商品详细信息"));
        QCOMPARE(edit(dialog, QStringLiteral("mx_wlid"))->text(), QStringLiteral("CP000001"));
        edit(dialog, QStringLiteral("mx_ConsignmentPlace"))->setText(QStringLiteral("宁波仓"));
        // A price that shows in the amount: confirmed, the line becomes 240 × 5 = 1200; cancelled,
        // it is 240 × 4.2 = 1008 as before.
        edit(dialog, QStringLiteral("mx_price"))->setText(QStringLiteral("5"));
        confirm ? dialog->accept() : dialog->reject();
    });
    QVERIFY(triggerMenu(grid, QStringLiteral("详细信息")));

    QVERIFY(form->isModified());
    // Cancelling discards what was typed in the dialog even though the record counts as modified.
    QCOMPARE(grid->cell(0, QStringLiteral("mx_ConsignmentPlace")), confirm ? QStringLiteral("宁波仓") : QString());
    QCOMPARE(grid->cell(0, QStringLiteral("mx_amount")).toDouble(), confirm ? 1200.0 : 1008.0);
    QCOMPARE(grid->cell(1, QStringLiteral("mx_amount")).toDouble(), 200.0);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TViewDetail_Stock")});

    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{changedQuestion});
}

void tst_StockForm::rowCommandsMarkModified_data()
{
    // The expected products follow from the second line being focused: adding appends an empty
    // line at the end, inserting puts one above the focused line, and moving up swaps the two.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("products");
    QTest::newRow("新增记录") << QStringLiteral("新增记录") << QStringList{"CP000001", "CP000002", ""};
    QTest::newRow("删除记录") << QStringLiteral("删除记录") << QStringList{"CP000001"};
    QTest::newRow("插入记录") << QStringLiteral("插入记录") << QStringList{"CP000001", "", "CP000002"};
    QTest::newRow("上移") << QStringLiteral("上移") << QStringList{"CP000002", "CP000001"};
}

// Adding or removing lines is a change: closing asks before it is lost.
void tst_StockForm::rowCommandsMarkModified()
{
    QFETCH(QString, command);
    QFETCH(QStringList, products);
    const auto form = open(QStringLiteral("mod"), stock);
    Vel::TreeList *grid = lines(form.get());
    grid->setFocusedRow(1);
    QVERIFY(triggerMenu(grid, command));

    QVERIFY(form->isModified());
    QCOMPARE(column(grid, QStringLiteral("mx_wlid")), products);
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{changedQuestion});
    // After the answer No, the stored contract still has its two lines, whatever the command did
    // in the grid.
    QCOMPARE(value(QStringLiteral("select count(*) from CG_StockSub where father=:f"), {stock}).toInt(), 2);
}

void tst_StockForm::copyStoresASecondContract()
{
    const auto form = open(QStringLiteral("mod"), stock);
    // Turns the open record into a new one: the number becomes 复制CG-T1 and is open for editing
    // again, so it can be changed before the save.
    form->copyRecord();
    const QString copy = QStringLiteral("复制") + stock;
    QCOMPARE(text(form.get(), QStringLiteral("B_ID")), copy);
    QVERIFY(!edit(form.get(), QStringLiteral("B_ID"))->isReadOnly());
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});

    QCOMPARE(value(QStringLiteral("select count(*) from CG_StockSub where father=:f"), {copy}).toInt(), 2);
    QCOMPARE(value(QStringLiteral("select SupplyID from CG_Stock where B_ID=:b"), {copy}).toString(),
             QStringLiteral("GYS00001"));
    // The original keeps its own two lines: the copy was inserted beside it and did not take them
    // over.
    QCOMPARE(value(QStringLiteral("select count(*) from CG_StockSub where father=:f"), {stock}).toInt(), 2);
    // The save ends the copy's time as a new record, so its number is locked like that of any
    // stored contract.
    QVERIFY(edit(form.get(), QStringLiteral("B_ID"))->isReadOnly());
    QVERIFY(!form->isModified());
}

void tst_StockForm::readOnlySavesByNoPath()
{
    // The right has to be in the table before the form opens, as the form is expected to be
    // read-only from the start.
    m_bed.exec(QStringLiteral("insert into b_user_qx (Father, userid, moduleid, qx_level) "
                                          "values ('admin', 'admin', 'cg_stock', '只读')"));
    const auto form = open(QStringLiteral("mod"), stock);
    QVERIFY(form->isReadOnly());
    QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->isEnabled());

    // setText reaches the field without user input, so there is a pending change that copying,
    // saving and closing could each try to store.
    edit(form.get(), QStringLiteral("StockPlace"))->setText(QStringLiteral("改过"));
    form->copyRecord();
    QVERIFY(!form->saveRecord());
    QVERIFY(form->close());
    // The refusal is silent: saveRecord returns false without a message, and close does not ask
    // about the changed field.
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(value(QStringLiteral("select count(*) from CG_Stock where B_ID=:b"), {QStringLiteral("复制") + stock}).toInt(), 0);
    // init gives StockPlace no value, so a null proves that the typed text never arrived.
    QVERIFY(value(QStringLiteral("select StockPlace from CG_Stock where B_ID=:b"), {stock}).isNull());
}

// The second line is refused after the header and the first line went in:
// the transaction leaves nothing.
void tst_StockForm::failingSecondLineLeavesNothing()
{
    const auto form = open(QStringLiteral("new"));
    const QString id = text(form.get(), QStringLiteral("B_ID"));
    edit(form.get(), QStringLiteral("SupplyID"))->setText(QStringLiteral("GYS00001"));
    Vel::TreeList *grid = lines(form.get());
    // Two lines, so that a good one is inserted before the bad one. Otherwise the test could not
    // show that an insert already made is undone.
    grid->appendRow();
    grid->appendRow();
    typeCell(grid, 0, QStringLiteral("mx_wlid"), QStringLiteral("CP000001"));
    // Past the form's number check, so that the insert itself fails.
    grid->columnByName(QStringLiteral("mx_price"))->setNumber(false);
    grid->setCell(1, QStringLiteral("mx_price"), QStringLiteral("1.2.3"));

    QVERIFY(!form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("未能保存：“1.2.3”不是有效的数值")});
    QCOMPARE(value(QStringLiteral("select count(*) from CG_Stock where B_ID=:b"), {id}).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from CG_StockSub where father=:f"), {id}).toInt(), 0);
    // The log entry belongs to the same all-or-nothing save: a contract that was not stored must
    // leave no trace in the log either.
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID=:r"), {id}).toInt(), 0);
    // The record must still count as new. If the failed save had switched it to an existing one, a
    // second try would look for a row that is not there.
    QCOMPARE(form->record()->Mode, QStringLiteral("new"));

    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{changedQuestion});
}

void tst_StockForm::deleteRemovesHeaderAndLines()
{
    std::unique_ptr<IRecordInterFace> factory(CreateCGObj(qApp, nullptr));
    IRecordInterFace *record = factory->CreateRecordObject(QStringLiteral("cg_stock"));
    QVERIFY(record);
    record->DeleteDocument(stock);
    // The message of success is all that appears, as DeleteDocument asks nothing itself.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from CG_Stock where B_ID=:b"), {stock}).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from CG_StockSub where father=:f"), {stock}).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID=:r"), {stock}).toInt(), 1);
}

void tst_StockForm::factoryOpensTheForm()
{
    std::unique_ptr<IRecordInterFace> factory(CreateCGObj(qApp, nullptr));
    // The lines have no record object of their own; for their table the factory returns null, and
    // they are reached through their contract.
    QVERIFY(!factory->CreateRecordObject(QStringLiteral("CG_STOCKSUB")));
    DialogService::queueDialog([](QDialog *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("采购合同"));
        QCOMPARE(lines(form)->rowCount(), 2);
        form->reject();
    });
    // The name is in mixed case here and in small letters in the delete test, and both must lead
    // to the same record. The call returns once the lambda has rejected the form.
    factory->CreateRecordObject(QStringLiteral("CG_Stock"))->EditDocument(stock);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TStockfrm")});
}

// Letters never reach the payable amount, where they would be stored as 0:
// the save names the field and keeps the text.
void tst_StockForm::paymentTakesNumbersOnly()
{
    const auto form = open(QStringLiteral("new"));
    QLineEdit *payable = edit(form.get(), QStringLiteral("TotalPay"));
    // The whole text gets into the field key by key; the check runs when saving, not while typing.
    QTest::keyClicks(payable, QStringLiteral("1a2.5x"));
    QVERIFY(!form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("“应付金额”不是有效的数字：1a2.5x（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）")});
    QCOMPARE(payable->text(), QStringLiteral("1a2.5x"));
    // The refused text is still an unsaved change, so closing asks and needs this answer.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

// Supplies main with a QApplication. The moc include after it is needed because the test class,
// with its Q_OBJECT, lives in this .cpp file.
QTEST_MAIN(tst_StockForm)
#include "tst_stockform.moc"
