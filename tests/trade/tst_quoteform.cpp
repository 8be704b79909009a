/*
 * Drives the quotation form through its widgets, menus and dialogs on demo data, then compares
 * what the grids show and what the database holds. A typical test opens the form in mode "new" or
 * "mod", types or triggers a command, saves or closes, and reads the tables back with SQL. Replies
 * to dialogs and message boxes are queued before the step that raises them, because that step does
 * not return until the box is answered. The texts of shown boxes are collected and taken by
 * shownTexts(), so each comparison covers just what appeared since the previous one. All tests
 * share the bed m_bed, which is begun and ended around each of them.
 */
#include <tests/support/DemoFormTest.h>
#include <tests/support/FormTestSupport.h>

#include <trade/quotaline/Quotaline.h>
#include <trade/quotaline/TQuotefrm.h>

#include <framework/binding/FormControls.h>
#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/windows/DialogService.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using Vel::DialogService;

namespace {

const QString demoQuote = QStringLiteral("BJ202611-0001"); // three lines of C001
// Starts with two lines, the second of them CP000010, and no contract refers to it, so tests can
// delete a line or the whole document.
const QString otherQuote = QStringLiteral("BJ202611-0002");

using FormTest::changedQuestion;
using FormTest::column;
using FormTest::costs;
using FormTest::lines;
using FormTest::edit;
using FormTest::shownTexts;
using FormTest::text;
using FormTest::triggerMenu;
using FormTest::typeCell;

// Re-exports prepareReport as public and inherits the constructors, so that the bed can open it
// like the plain form and a test can read the report's data sets without showing a preview.
class QuotePreviewProbe : public TQuotefrm
{
public:
    using TQuotefrm::TQuotefrm;
    using TQuotefrm::prepareReport;
};

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data supplies
// the rows for the slot of the same name.
class tst_QuoteForm : public DemoFormTest<TQuotefrm>
{
    Q_OBJECT

private slots:
    // Runs before every test function and again before every data row. The tests rely on finding
    // the demo records unchanged: deleteFollowsTheContractRule removes otherQuote, and
    // typedNumbersAreStoredAndShownAlike opens it again later.
    void init() { m_bed.begin(); }
    void cleanup() { m_bed.end(); }

    void newQuotationHasNumberAndCostItems();
    void existingQuotationLoadsItsCostRows();
    void copyStoresASecondDocument();
    void readOnlySavesByNoPath();
    void cellEditRecomputesFocusedRowAndTotals();
    void detailDialogRunsTheGroupEvenCancelled_data();
    void detailDialogRunsTheGroupEvenCancelled();
    void costAmountStoredAndAsked();
    void rowCommandsMarkRenumberAndKeepTotals_data();
    void rowCommandsMarkRenumberAndKeepTotals();
    void noFocusedLineDoesNothing();
    void failingCostInsertLeavesNothing();
    void yesWithFailingInsertKeepsForm();
    void updateReplacesLinesAndCostRows();
    void deleteFollowsTheContractRule();
    void factoryOpensTheForm();
    void productsPickedFromTheProductList();
    void typedCustomerCodeIsLookedUp_data();
    void typedCustomerCodeIsLookedUp();
    void commonValuesPickedFromTheirLists_data();
    void commonValuesPickedFromTheirLists();
    void previewLinesCarryTheirProducts();
    void saveRefusesACellThatIsNoNumber_data();
    void saveRefusesACellThatIsNoNumber();
    void typedNumbersAreStoredAndShownAlike();
};

void tst_QuoteForm::newQuotationHasNumberAndCostItems()
{
    const auto form = open(QStringLiteral("new"));
    QVERIFY2(text(form.get(), QStringLiteral("B_ID")).startsWith(QStringLiteral("BJ")), qPrintable(text(form.get(), QStringLiteral("B_ID"))));
    // The number is only proposed: it can be overtyped until the document is stored.
    QVERIFY(!edit(form.get(), QStringLiteral("B_ID"))->isReadOnly());
    QCOMPARE(column(costs(form.get()), QStringLiteral("itemno")),
             (QStringList{"01", "02", "03", "04", "05", "06", "07", "08"}));
    QCOMPARE(costs(form.get())->cell(0, QStringLiteral("itemcaption")), QStringLiteral("采购成本"));
    // An amount not yet entered is an empty cell, not 0.
    QCOMPARE(costs(form.get())->cell(0, QStringLiteral("itemje")), QString());
    QCOMPARE(lines(form.get())->rowCount(), 0);
    // Filling in the number and the cost items must not count as a change; otherwise closing an
    // untouched form would ask whether to save.
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_QuoteForm::existingQuotationLoadsItsCostRows()
{
    // Takes an item out of the library that new quotations are filled from. The stored quotation
    // must still show all eight rows, which proves that they come from its own records.
    m_bed.exec(QStringLiteral("delete from s_lritemlib where itemno='08'"));
    const auto form = open(QStringLiteral("mod"), demoQuote);
    QCOMPARE(costs(form.get())->rowCount(), 8);
    QCOMPARE(costs(form.get())->cell(3, QStringLiteral("itemje")).toDouble(), 1800.0);
    QCOMPARE(column(lines(form.get()), QStringLiteral("mx_wlid")), (QStringList{"CP000001", "CP000002", "CP000003"}));
    QCOMPARE(column(lines(form.get()), QStringLiteral("serial_number")), (QStringList{"1", "2", "3"}));
    QCOMPARE(text(form.get(), QStringLiteral("CustomerName")), QStringLiteral("上海华联贸易有限公司"));
    QVERIFY(edit(form.get(), QStringLiteral("B_ID"))->isReadOnly());

    // A quotation without cost rows loads with an empty cost grid.
    const auto other = open(QStringLiteral("mod"), QStringLiteral("BJ000000-0000"));
    // The library still has items at this point, so an empty grid shows that mode "mod" does not
    // fill in the missing rows from it, as "new" does.
    QCOMPARE(costs(other.get())->rowCount(), 0);
}

void tst_QuoteForm::copyStoresASecondDocument()
{
    const auto form = open(QStringLiteral("mod"), demoQuote);
    // Copying changes only the form: it prefixes the number, unlocks it and marks the form as
    // modified. Nothing reaches the tables until saveRecord.
    form->copyRecord();
    QCOMPARE(text(form.get(), QStringLiteral("B_ID")), QStringLiteral("复制") + demoQuote);
    QVERIFY(!edit(form.get(), QStringLiteral("B_ID"))->isReadOnly());
    QVERIFY(form->isModified());
    QVERIFY(form->saveRecord());
    // This is the text for an insert; saving an existing quotation reports "更新成功!" instead.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});

    const QString copy = QStringLiteral("复制") + demoQuote;
    // The lines and the cost rows are stored again under the new number, and the counts for
    // demoQuote below must stay as they were. Moving the rows instead of copying them would fail
    // there.
    QCOMPARE(value(QStringLiteral("select count(*) from WX_QuoteSub where father=:f"), {copy}).toInt(), 3);
    QCOMPARE(value(QStringLiteral("select count(*) from WX_QuoteSub_lr where father=:f"), {copy}).toInt(), 8);
    QCOMPARE(value(QStringLiteral("select CustomerID from WX_Quote where B_ID=:b"), {copy}).toString(), QStringLiteral("C001"));
    QCOMPARE(value(QStringLiteral("select count(*) from WX_QuoteSub where father=:f"), {demoQuote}).toInt(), 3);
    QCOMPARE(value(QStringLiteral("select count(*) from WX_QuoteSub_lr where father=:f"), {demoQuote}).toInt(), 8);
    // After the save the form edits the stored copy, so its number is locked again.
    QVERIFY(edit(form.get(), QStringLiteral("B_ID"))->isReadOnly());
    QVERIFY(!form->isModified());
}

void tst_QuoteForm::readOnlySavesByNoPath()
{
    // The right is stored before the form opens, since the read-only state is checked straight
    // after opening.
    m_bed.exec(QStringLiteral("insert into b_user_qx (Father, userid, moduleid, qx_level) "
                                          "values ('admin', 'admin', 'wx_quote', '只读')"));
    const auto form = open(QStringLiteral("mod"), demoQuote);
    QVERIFY(form->isReadOnly());
    QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->isEnabled());

    // Setting the text from code gets past the disabled input, so that copy, save and close each
    // face a changed field. All three must leave the data alone without showing a box.
    edit(form.get(), QStringLiteral("Payment"))->setText(QStringLiteral("改过"));
    form->copyRecord();
    QVERIFY(!form->saveRecord());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
    // The demo data has two quotations; a third would mean that copyRecord and saveRecord had
    // stored one.
    QCOMPARE(value(QStringLiteral("select count(*) from WX_Quote")).toInt(), 2);
    QCOMPARE(value(QStringLiteral("select Payment from WX_Quote where B_ID=:b"), {demoQuote}).toString(), QStringLiteral("T/T"));
}

void tst_QuoteForm::cellEditRecomputesFocusedRowAndTotals()
{
    const auto form = open(QStringLiteral("mod"), demoQuote);
    Vel::TreeList *grid = lines(form.get());
    // Row 1 holds a stale amount: only the focused row is recomputed.
    grid->setCell(1, QStringLiteral("mx_amount"), QStringLiteral("1"));
    typeCell(grid, 0, QStringLiteral("mx_productqty"), QStringLiteral("250"));

    QVERIFY(form->isModified());
    // 250 pieces at 5.95 give 1487.5.
    QCOMPARE(grid->cell(0, QStringLiteral("mx_amount")).toDouble(), 1487.5);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_cartons")), QStringLiteral("11")); // 250 / 24 rounds away
    // The weight follows the rounded carton count: 11 cartons of 13.3 give 146.3, not 250 / 24
    // times 13.3.
    QCOMPARE(grid->cell(0, QStringLiteral("mx_gw")).toDouble(), 11 * 13.3);
    QCOMPARE(grid->cell(1, QStringLiteral("mx_amount")), QStringLiteral("1"));
    // The total adds up the amounts as they stand in the grid, the stale 1 included: 1487.5 + 1 +
    // 6556.8 = 8045.30.
    const double total = 1487.5 + 1 + 960 * 6.83;
    QCOMPARE(text(form.get(), QStringLiteral("TotalAmount")), QString::number(total, 'f', 2));
    // 250 typed here, plus the 1800 and 960 of the other two lines.
    QCOMPARE(text(form.get(), QStringLiteral("TotalQty")), QStringLiteral("3010"));
}

void tst_QuoteForm::detailDialogRunsTheGroupEvenCancelled_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("取消") << false;
    QTest::newRow("确认") << true;
}

// Before any cell edit the group runs over every row.
void tst_QuoteForm::detailDialogRunsTheGroupEvenCancelled()
{
    QFETCH(bool, confirm);
    const auto form = open(QStringLiteral("mod"), demoQuote);
    Vel::TreeList *grid = lines(form.get());
    // Leaves row 2 with an amount that no longer fits its quantity. The dialog is opened for row
    // 0, so a corrected row 2 afterwards shows that the formulas went over the other rows too.
    grid->setCell(2, QStringLiteral("mx_productqty"), QStringLiteral("100"));
    grid->setFocusedRow(0);
    // Queued before the menu command, because the dialog is modal and the handler has to run while
    // it is open.
    DialogService::queueDialog([confirm](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("报价商品详细信息"));
        QCOMPARE(edit(dialog, QStringLiteral("mx_wlid"))->text(), QStringLiteral("CP000001"));
        edit(dialog, QStringLiteral("mx_price"))->setText(QStringLiteral("10"));
        confirm ? dialog->accept() : dialog->reject();
    });
    QVERIFY(triggerMenu(grid, QStringLiteral("详细信息")));

    // What is typed in the dialog reaches the grid only when it is accepted; after a cancel the
    // old price of 5.95 stands.
    QCOMPARE(grid->cell(0, QStringLiteral("mx_price")).toDouble(), confirm ? 10.0 : 5.95);
    // Row 0 has a quantity of 1200, so the amount is 12000 at the new price and 7140 at the old
    // one.
    QCOMPARE(grid->cell(0, QStringLiteral("mx_amount")).toDouble(), confirm ? 12000.0 : 7140.0);
    // 100 pieces at 6.83, recomputed even after a cancel.
    QCOMPARE(grid->cell(2, QStringLiteral("mx_amount")).toDouble(), 683.0);
    QCOMPARE(grid->cell(2, QStringLiteral("mx_cartons")), QStringLiteral("3"));
    // Recomputing alone does not mark the form as modified, so a cancelled dialog leads to no
    // question on closing.
    QCOMPARE(form->isModified(), confirm);
}

// A typed cost amount is a change: the close question guards it, and the
// save stores it.
void tst_QuoteForm::costAmountStoredAndAsked()
{
    const auto form = open(QStringLiteral("mod"), demoQuote);
    typeCell(costs(form.get()), 1, QStringLiteral("itemje"), QStringLiteral("350.5"));
    QVERIFY(form->isModified());
    // Answers the question that close() raises. Yes saves first, and the form closes only if that
    // save succeeds.
    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), (QStringList{changedQuestion, QStringLiteral("更新成功!")}));
    QCOMPARE(value(QStringLiteral("select itemje from WX_QuoteSub_lr where father=:f and itemno='02'"), {demoQuote}).toDouble(), 350.5);
    // The cost rows are replaced on saving, not added to, so there are still eight.
    QCOMPARE(value(QStringLiteral("select count(*) from WX_QuoteSub_lr where father=:f"), {demoQuote}).toInt(), 8);
}

void tst_QuoteForm::rowCommandsMarkRenumberAndKeepTotals_data()
{
    QTest::addColumn<QString>("command");
    // The expected order after the command has run with the focus on CP000002. An empty string
    // stands for a new line without a product: appended at the end, or inserted before the focused
    // line.
    QTest::addColumn<QStringList>("products");
    QTest::newRow("新增记录") << QStringLiteral("新增记录") << QStringList{"CP000001", "CP000002", "CP000003", ""};
    QTest::newRow("删除记录") << QStringLiteral("删除记录") << QStringList{"CP000001", "CP000003"};
    QTest::newRow("插入记录") << QStringLiteral("插入记录") << QStringList{"CP000001", "", "CP000002", "CP000003"};
    QTest::newRow("上移") << QStringLiteral("上移") << QStringList{"CP000002", "CP000001", "CP000003"};
    QTest::newRow("下移") << QStringLiteral("下移") << QStringList{"CP000001", "CP000003", "CP000002"};
}

void tst_QuoteForm::rowCommandsMarkRenumberAndKeepTotals()
{
    QFETCH(QString, command);
    QFETCH(QStringList, products);
    const auto form = open(QStringLiteral("mod"), demoQuote);
    Vel::TreeList *grid = lines(form.get());
    grid->setFocusedRow(1);
    QVERIFY(triggerMenu(grid, command));

    QVERIFY(form->isModified());
    QCOMPARE(column(grid, QStringLiteral("mx_wlid")), products);
    QStringList numbers;
    // Whatever the command, the line numbers must run from 1 without gaps, since they are stored
    // with the lines.
    for (int i = 1; i <= products.size(); ++i)
        numbers << QString::number(i);
    QCOMPARE(column(grid, QStringLiteral("serial_number")), numbers);
    double total = 0;
    for (const QString &amount : column(grid, QStringLiteral("mx_amount")))
        total += amount.toDouble();
    QCOMPARE(text(form.get(), QStringLiteral("TotalAmount")).toDouble(), total);
}

void tst_QuoteForm::noFocusedLineDoesNothing()
{
    const auto form = open(QStringLiteral("new"));
    // A new quotation has no lines, hence no focused one. The menu entries exist and can be
    // triggered, but must open no dialog and change nothing.
    QVERIFY(triggerMenu(lines(form.get()), QStringLiteral("详细信息")));
    QVERIFY(triggerMenu(lines(form.get()), QStringLiteral("历史价格查询")));
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(!form->isModified());
}

// The second detail (the cost rows) fails after the header and the lines
// went in: the transaction leaves nothing.
void tst_QuoteForm::failingCostInsertLeavesNothing()
{
    const auto form = open(QStringLiteral("new"));
    const QString id = text(form.get(), QStringLiteral("B_ID"));
    edit(form.get(), QStringLiteral("CustomerID"))->setText(QStringLiteral("C001"));
    // One line with a product is needed so that the insert of the lines has something to write
    // before the cost rows fail.
    lines(form.get())->appendRow();
    typeCell(lines(form.get()), 0, QStringLiteral("mx_wlid"), QStringLiteral("CP000001"));
    // Past the form's number check, so that the insert itself fails.
    costs(form.get())->columnByName(QStringLiteral("itemje"))->setNumber(false);
    costs(form.get())->setCell(0, QStringLiteral("itemje"), QStringLiteral("1.2.3"));

    QVERIFY(!form->saveRecord());
    // The wording tells which check refused: the form's own check names the row and the column,
    // while this text comes from the failed insert.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("未能保存：“1.2.3”不是有效的数值")});
    QCOMPARE(value(QStringLiteral("select count(*) from WX_Quote where B_ID=:b"), {id}).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from WX_QuoteSub where father=:f"), {id}).toInt(), 0);
    // The log entry belongs to the same transaction, so a rolled back save leaves no trace there
    // either.
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID=:r"), {id}).toInt(), 0);
    // The record must stay in mode "new", so that a second attempt inserts again instead of
    // updating a row that was never stored.
    QCOMPARE(form->record()->Mode, QStringLiteral("new"));
    QVERIFY(form->isModified());

    // The form still holds unsaved changes, so closing asks; No drops them.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

void tst_QuoteForm::yesWithFailingInsertKeepsForm()
{
    const auto form = open(QStringLiteral("new"));
    edit(form.get(), QStringLiteral("B_ID"))->setText(demoQuote); // taken
    DialogService::queueButton(QMessageBox::Yes);
    // Yes starts a save, the save is refused for the duplicate number, and so the close is refused
    // as well.
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    // One refusal, one box.
    QCOMPARE(shownTexts(), (QStringList{changedQuestion, QStringLiteral("报价单号重复了！请检查！")}));
    // What was entered must survive the refusal, so that only the number needs correcting.
    QCOMPARE(text(form.get(), QStringLiteral("B_ID")), demoQuote);
    QCOMPARE(costs(form.get())->rowCount(), 8);

    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

void tst_QuoteForm::updateReplacesLinesAndCostRows()
{
    {
        const auto form = open(QStringLiteral("mod"), otherQuote);
        lines(form.get())->setFocusedRow(0);
        QVERIFY(triggerMenu(lines(form.get()), QStringLiteral("删除记录")));
        typeCell(costs(form.get()), 0, QStringLiteral("itemje"), QStringLiteral("99"));
        QVERIFY(form->saveRecord());
    }
    QCOMPARE(value(QStringLiteral("select count(*) from WX_QuoteSub where father=:f"), {otherQuote}).toInt(), 1);
    // Deleting the first line moves CP000010 up, and it is stored with number 1 instead of its old
    // 2.
    QCOMPARE(value(QStringLiteral("select mx_wlid from WX_QuoteSub where father=:f and serial_number=1"), {otherQuote}).toString(),
             QStringLiteral("CP000010"));
    QCOMPARE(value(QStringLiteral("select count(*) from WX_QuoteSub_lr where father=:f"), {otherQuote}).toInt(), 8);
    QCOMPARE(value(QStringLiteral("select itemje from WX_QuoteSub_lr where father=:f and itemno='01'"), {otherQuote}).toDouble(), 99.0);
    // The header's total is recomputed as well and now equals the amount of the one line that is
    // left.
    QCOMPARE(value(QStringLiteral("select TotalAmount from WX_Quote where B_ID=:b"), {otherQuote}).toDouble(), 3850.0);
}

void tst_QuoteForm::deleteFollowsTheContractRule()
{
    // The factory is kept for the whole test, as the record object is obtained from it. Here the
    // module name is in lower case, in factoryOpensTheForm in upper case, and both are found.
    std::unique_ptr<IRecordInterFace> factory(CreateWXObj(qApp, nullptr));
    IRecordInterFace *record = factory->CreateRecordObject(QStringLiteral("wx_quote"));
    QVERIFY(record);

    // A contract line that names the quotation in mx_quoteno is enough to block its deletion.
    m_bed.exec(QStringLiteral("insert into WX_SalesConfirmSub (father, serial_number, mx_quoteno) "
                                          "values ('HT1', 1, :q)"),
                           {demoQuote});
    record->DeleteDocument(demoQuote);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("该报价单已被外销合同引用，不能删除！")});
    QCOMPARE(value(QStringLiteral("select count(*) from WX_QuoteSub where father=:f"), {demoQuote}).toInt(), 3);

    record->DeleteDocument(otherQuote);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    // Each entry joins a table with its key column, so the first one becomes "select count(*) from
    // WX_Quote where B_ID=:k".
    for (const char *table : {"WX_Quote where B_ID", "WX_QuoteSub where father", "WX_QuoteSub_lr where father"})
        QCOMPARE(value(QStringLiteral("select count(*) from %1=:k").arg(QLatin1String(table)), {otherQuote}).toInt(), 0);
    // The deletion itself is logged once under the number of the removed quotation.
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID=:r"), {otherQuote}).toInt(), 1);
}

void tst_QuoteForm::factoryOpensTheForm()
{
    std::unique_ptr<IRecordInterFace> factory(CreateWXObj(qApp, nullptr));
    // An unknown module name gives a null pointer, so callers have to test the result before using
    // it.
    QVERIFY(!factory->CreateRecordObject(QStringLiteral("WX_NOTHING")));
    DialogService::queueDialog([](QDialog *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("外销报价"));
        QCOMPARE(lines(form)->rowCount(), 3);
        form->reject();
    });
    factory->CreateRecordObject(QStringLiteral("WX_QUOTE"))->EditDocument(demoQuote);
    // A dialog is recorded by its class name, a message box by its text.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TQuotefrm")});
}

// Three products picked in one visit of the product tree fill three lines
// with what the formulas need; a quantity then yields amount and totals.
void tst_QuoteForm::typedCustomerCodeIsLookedUp_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leaves"); // the clerk leaves the field before saving
    QTest::addColumn<QString>("code"); // stored; empty when the save is refused
    QTest::addColumn<QString>("name");
    QTest::newRow("known code, field left") << "C001" << true << "C001" << "上海华联贸易有限公司";
    // Saving must look the code up by itself when the field was never left, and it stores the
    // spelling of the customer record: "c002" becomes "C002".
    QTest::newRow("other case, saved at once") << "c002" << false << "C002" << "宁波海天进出口公司";
    QTest::newRow("unknown code, field left") << "C999" << true << "" << "";
    QTest::newRow("unknown code, saved at once") << "C999" << false << "" << "";
}

// A customer code typed in place of a pick fills the name as the pick does;
// one that names no customer is refused at save, naming the field.
void tst_QuoteForm::typedCustomerCodeIsLookedUp()
{
    QFETCH(QString, typed);
    QFETCH(bool, leaves);
    QFETCH(QString, code);
    QFETCH(QString, name);
    const auto form = open(QStringLiteral("new"));
    const QString id = text(form.get(), QStringLiteral("B_ID"));
    QLineEdit *customer = edit(form.get(), QStringLiteral("CustomerID"));
    QTest::keyClicks(customer, typed);
    if (leaves) {
        // keyClicks leaves the focus where it is, so leaving the field is imitated by its signal.
        emit customer->editingFinished();
        QCOMPARE(text(form.get(), QStringLiteral("CustomerName")), name);
    }
    const bool saved = form->saveRecord();
    // An empty expected code means that the save must fail.
    QCOMPARE(saved, !code.isEmpty());
    if (!saved) {
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("客户编号“%1”不存在，请重新输入或按按钮选取。").arg(typed)});
        // The wrong code stays in the field for correction and is neither cleared nor replaced.
        QCOMPARE(customer->text(), typed);
        QCOMPARE(value(QStringLiteral("select count(*) from WX_Quote where B_ID=:b"), {id}).toInt(), 0);
        // The refused form is still modified, so closing it asks once more.
        DialogService::queueButton(QMessageBox::No);
        QVERIFY(form->close());
        return;
    }
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    QCOMPARE(value(QStringLiteral("select CustomerID from WX_Quote where B_ID=:b"), {id}).toString(), code);
    QCOMPARE(value(QStringLiteral("select CustomerName from WX_Quote where B_ID=:b"), {id}).toString(), name);
}

void tst_QuoteForm::productsPickedFromTheProductList()
{
    const auto form = open(QStringLiteral("new"));
    Vel::TreeList *grid = lines(form.get());
    // Plays one visit to the product dialog: narrow the list to one product, take it, repeat for
    // the others, then finish.
    DialogService::queueDialog([](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择商品"));
        auto *value = dialog->findChild<QLineEdit *>(QStringLiteral("whatvalue"));
        const QAbstractItemModel *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("vgrid"))->model();
        for (const char *id : {"CP000001", "CP000002", "CP000003"}) {
            // The spy is set up before the text changes, so that a reset coming at once is not
            // missed. A new one for each product counts only the reset caused by its own text.
            QSignalSpy listed(list, &QAbstractItemModel::modelReset);
            value->setText(QLatin1String(id));
            // The list may be refilled later from the event loop, which this macro keeps running
            // while it waits.
            QTRY_VERIFY(listed.count() > 0);
            // With exactly one product listed, the button below can take no other.
            QCOMPARE(list->rowCount(), 1);
            dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
        }
        dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton7"))->click();
    });
    // Returns only after the dialog has closed, so the lines can be checked right away.
    emit grid->columnByName(QStringLiteral("mx_wlid"))->editButtonClicked();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TTrvSelectFrm")});

    QCOMPARE(column(grid, QStringLiteral("mx_wlid")), (QStringList{"CP000001", "CP000002", "CP000003"}));
    QCOMPARE(column(grid, QStringLiteral("serial_number")), (QStringList{"1", "2", "3"}));
    QCOMPARE(grid->cell(0, QStringLiteral("mx_b_name")), QStringLiteral("纯棉T恤"));
    QCOMPARE(grid->cell(0, QStringLiteral("mx_price")).toDouble(), 5.95);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_supplyname")), QStringLiteral("绍兴华纺针织有限公司"));
    QVERIFY(form->isModified());

    typeCell(grid, 1, QStringLiteral("mx_productqty"), QStringLiteral("100"));
    const double amount = grid->cell(1, QStringLiteral("mx_price")).toDouble() * 100;
    // Without this, a missing price would make both sides of the next comparison 0 and let it
    // pass.
    QVERIFY(amount > 0);
    QCOMPARE(grid->cell(1, QStringLiteral("mx_amount")).toDouble(), amount);
    // The carton count needs the pieces per carton, which the pick must have brought along from
    // the product.
    QVERIFY(grid->cell(1, QStringLiteral("mx_cartons")).toInt() > 0);
    // The other two lines have no quantity yet, so the total is the amount of this line alone.
    QCOMPARE(text(form.get(), QStringLiteral("TotalAmount")), QString::number(amount, 'f', 2));

    // What picks and formulas fill is shown light yellow, what is typed is not.
    QStringList yellow;
    for (const Vel::TreeListColumn *c : grid->columns()) {
        if (c->color() == QColor(255, 255, 128))
            yellow << c->name();
    }
    // The names are compared in grid order, so moving a column breaks this as well as recolouring
    // it. mx_productqty and mx_price are missing because they are open to typing, although the
    // pick fills in the price.
    QCOMPARE(yellow, (QStringList{"mx_wlid", "mx_b_name", "mx_b_ggxh", "mx_b_package", "mx_b_unit_o", "mx_cartons",
                                  "mx_b_qtypercarton", "mx_b_unit_s", "mx_amount", "mx_supplyid", "mx_supplyname",
                                  "mx_b_price", "mx_b_singlenw", "mx_b_singlegw", "mx_b_singlevol", "mx_nw", "mx_gw",
                                  "mx_vol"}));
}

void tst_QuoteForm::commonValuesPickedFromTheirLists_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("entry");
    QTest::newRow("装运港口") << "ShippingPort" << "宁波";
    QTest::newRow("目的港口") << "AimPort" << "汉堡";
    QTest::newRow("价格条款") << "PriceTerm" << "CIF";
    QTest::newRow("币种") << "MoneyStyle" << "EUR";
    QTest::newRow("付款方式") << "Payment" << "L/C AT SIGHT";
    QTest::newRow("业务员") << "Operator" << "李娜";
    QTest::newRow("当前进度") << "s_progress" << "生产中";
}

void tst_QuoteForm::commonValuesPickedFromTheirLists()
{
    QFETCH(QString, control);
    QFETCH(QString, entry);
    const auto form = open(QStringLiteral("mod"), demoQuote);
    QVERIFY(!form->isModified());
    // Capturing entry by reference is enough, since the handler runs inside the signal emitted
    // below, before this function returns.
    DialogService::queueDialog([&entry](QDialog *dialog) {
        auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("vgrid"));
        QAbstractItemModel *model = list->model();
        // The lists differ in their columns, so every cell is searched for the entry.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (model->index(row, c).data().toString() == entry) {
                    list->setCurrentIndex(model->index(row, c));
                    dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
                    return;
                }
            }
        }
        QFAIL("entry not listed");
    });
    // Gives null if the control is a plain line edit without a button to pick from.
    auto *pick = qobject_cast<Vel::ClickEdit *>(edit(form.get(), control));
    QVERIFY(pick);
    emit pick->buttonClicked();
    // Takes the list dialog off the record of shown dialogs; its class name is not checked here.
    DialogService::takeShown();
    QCOMPARE(text(form.get(), control), entry);
    QVERIFY(form->isModified());
}

// The printed lines bring what they do not copy from their product: its
// property, category and picture; a line whose product is gone still prints.
void tst_QuoteForm::previewLinesCarryTheirProducts()
{
    // A fourth line whose product code has no product record.
    m_bed.exec(QStringLiteral("insert into WX_QuoteSub (father, serial_number, mx_wlid, mx_b_name) "
                              "values (:q, 4, 'CP999999', '旧货')"),
               {demoQuote});
    const auto form = m_bed.open<QuotePreviewProbe>(QStringLiteral("mod"), demoQuote);
    Vel::SqlQuery *detail = form->prepareReport(demoQuote).detail;
    detail->open();
    // The line without a product must not drop out when the lines are joined with the products.
    QCOMPARE(detail->recordCount(), 4);
    detail->first();
    QCOMPARE(detail->fieldByName(QStringLiteral("mx_wlid")).asString(), QStringLiteral("CP000001"));
    // Each printed line also carries the fields of the quotation's header.
    QCOMPARE(detail->fieldByName(QStringLiteral("CustomerID")).asString(), QStringLiteral("C001"));
    QCOMPARE(detail->fieldByName(QStringLiteral("b_property")).asString(), QStringLiteral("自产"));
    QCOMPARE(detail->fieldByName(QStringLiteral("b_cateid")).asString(), QStringLiteral("01_01"));
    QCOMPARE(detail->fieldByName(QStringLiteral("b_catename")).asString(), QStringLiteral("针织服装"));
    QCOMPARE(detail->fieldByName(QStringLiteral("b_helpcode")).asString(), QStringLiteral("cmTx"));
    QCOMPARE(detail->fieldByName(QStringLiteral("b_image")).asBytes(),
             m_bed.value(QStringLiteral("select b_image from b_materiel where b_id='CP000001'")).toByteArray());
    // Two empty values would pass the comparison above, so the picture's first bytes are checked
    // too.
    QVERIFY(detail->fieldByName(QStringLiteral("b_image")).asBytes().startsWith("\xFF\xD8")); // JPEG
    // From the first record, three steps lead to the fourth line, the one without a product. Its
    // own stored name is still there, while the fields taken from the product are null.
    for (int i = 0; i < 3; ++i)
        detail->next();
    QCOMPARE(detail->fieldByName(QStringLiteral("mx_b_name")).asString(), QStringLiteral("旧货"));
    QVERIFY(detail->fieldByName(QStringLiteral("b_image")).isNull());
    QVERIFY(form->close());
}

void tst_QuoteForm::saveRefusesACellThatIsNoNumber_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    // A comma is accepted only as a thousands separator: "1,000" is stored as 1000 in
    // typedNumbersAreStoredAndShownAlike, while "3,50" is refused.
    QTest::newRow("decimal comma") << "mx_price" << "3,50" << QStringLiteral("第2行“单价”不是有效的数字：3,50（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");
    QTest::newRow("letter O") << "mx_productqty" << "6O0" << QStringLiteral("第2行“数量”不是有效的数字：6O0（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");
    QTest::newRow("letters") << "mx_price" << "abc" << QStringLiteral("第2行“单价”不是有效的数字：abc（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");
    // Refused for its notation; as a double the value would overflow to infinity.
    QTest::newRow("exponent") << "mx_productqty" << "1e400" << QStringLiteral("第2行“数量”不是有效的数字：1e400（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");
}

// Nothing is written; the cell keeps its text and holds the focus.
void tst_QuoteForm::saveRefusesACellThatIsNoNumber()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    const QString stored = QStringLiteral("select %1 from WX_QuoteSub where father=:f and serial_number=2").arg(column);
    // Read before the form opens, to compare with the stored value after the refused save.
    const QVariant before = value(stored, {demoQuote});
    const auto form = open(QStringLiteral("mod"), demoQuote);
    Vel::TreeList *grid = lines(form.get());
    typeCell(grid, 1, column, typed);
    // Drops whatever the typing may have shown, so that the next comparison sees only the message
    // of the save.
    shownTexts();

    QVERIFY(!form->saveRecord());
    QFETCH(QString, message);
    QCOMPARE(shownTexts(), QStringList{message});
    QVERIFY(form->isModified());
    QCOMPARE(grid->cell(1, column), typed);
    QCOMPARE(grid->focusedRow(), 1);
    QCOMPARE(grid->focusedColumn()->name(), column);
    QCOMPARE(value(stored, {demoQuote}), before);
}

// Full-width digits and thousands are numbers; an empty cell stays empty;
// an amount shows two places while edited and after reopening alike.
void tst_QuoteForm::typedNumbersAreStoredAndShownAlike()
{
    // Kept outside the block, to compare the total shown while editing with the one shown after
    // reopening.
    QString total;
    {
        const auto form = open(QStringLiteral("mod"), otherQuote);
        Vel::TreeList *grid = lines(form.get());
        typeCell(grid, 0, QStringLiteral("mx_price"), QStringLiteral("１２．５"));
        typeCell(grid, 0, QStringLiteral("mx_productqty"), QStringLiteral("1,000"));
        typeCell(grid, 0, QStringLiteral("mx_b_singlenw"), QString());
        // 12.5 times 1000: full-width digits and the thousands separator are understood by the
        // formulas before anything is saved.
        QCOMPARE(grid->cell(0, QStringLiteral("mx_amount")).toDouble(), 12500.0);
        total = text(form.get(), QStringLiteral("TotalAmount"));
        QVERIFY(total.endsWith(QStringLiteral(".00")));
        QVERIFY(form->saveRecord());
    }
    const QString line = QStringLiteral("select %1 from WX_QuoteSub where father=:f and serial_number=1");
    QCOMPARE(value(line.arg(QStringLiteral("mx_price")), {otherQuote}).toDouble(), 12.5);
    QCOMPARE(value(line.arg(QStringLiteral("mx_productqty")), {otherQuote}).toDouble(), 1000.0);
    // An emptied cell is stored as null, not as 0.
    QVERIFY(value(line.arg(QStringLiteral("mx_b_singlenw")), {otherQuote}).isNull());

    const auto reopened = open(QStringLiteral("mod"), otherQuote);
    QCOMPARE(text(reopened.get(), QStringLiteral("TotalAmount")), total);
    Vel::TreeList *grid = lines(reopened.get());
    const int amount = grid->columnByName(QStringLiteral("mx_amount"))->index();
    // Reads the text the grid displays, as the two decimal places are a matter of display;
    // elsewhere cell() is compared as a number.
    QCOMPARE(grid->model()->index(0, amount).data().toString(), QStringLiteral("12500.00"));
    QCOMPARE(grid->cell(0, QStringLiteral("mx_b_singlenw")), QString());
}

// Creates the QApplication that the widgets and qApp need, then runs the slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_QuoteForm)
#include "tst_quoteform.moc"
