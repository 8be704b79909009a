/*
 * Drives the sales contract form against a demo database: each test opens the form as a new or
 * stored contract, acts through its fields, grid, menu and dialogs, then checks both the screen
 * and the saved tables. Answers to dialogs and message boxes are queued before the call that
 * raises them, because that call runs the dialog before it returns. shownTexts() hands over what
 * was shown since it was last read, so reading it also clears the slate for the next check.
 * Totals, the modified flag and the close question are checked together, since a recalculated
 * total counts as a change to the contract.
 */
#include <tests/support/DemoFormTest.h>
#include <tests/support/FormTestSupport.h>

#include <trade/quotaline/Quotaline.h>
#include <trade/quotaline/TSalesfrm.h>

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/core/Session.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QRadioButton>
#include <QtTest>

using Vel::DialogService;

namespace {

// Its quantities are 1200, 1800 and 960, together the stored TotalQty of 3960; the totals expected
// below are worked out from these.
const QString demoContract = QStringLiteral("HT202611-0001"); // three lines of quotation BJ202611-0001
// Two lines, CP000003 and CP000005, of which only the first names a quotation; the copy, identity
// and delete tests rely on that.
const QString otherContract = QStringLiteral("HT202611-0002");

using FormTest::changedQuestion;
using FormTest::column;
using FormTest::costs;
using FormTest::lines;
using FormTest::pickAndLeave;
using FormTest::edit;
using FormTest::shownTexts;
using FormTest::text;
using FormTest::triggerMenu;
using FormTest::typeCell;

// The name must be the button's object name: findChild gives null for an unknown one, and the
// callers use the result directly.
QRadioButton *radio(QWidget *form, const char *name)
{
    return form->findChild<QRadioButton *>(QLatin1String(name));
}

// The product button of the focused line, as a click on its ellipsis.
void clickProductButton(QWidget *form)
{
    Vel::TreeList *grid = lines(form);
    // A grid without a focused row reports a negative index; max turns that into row 0, so the
    // click still lands on a line.
    FormTest::clickCellButton(grid, std::max(grid->focusedRow(), 0), QStringLiteral("mx_wlid"));
}

} // namespace

class tst_SalesForm : public DemoFormTest<TSalesfrm>
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and also around each data row of
    // everyHeaderChangeAsks, so the bed is begun and ended once per row.
    void init() { m_bed.begin(); }
    void cleanup() { m_bed.end(); }

    void newContractStartsFromTheProducts();
    void quotationLineTakenIntoAContract();
    void productSourceOpensTheProductTree();
    void customerPickFillsTheCustomerFields();
    void cellEditRunsTheContractGroup();
    void totalsChangedByTheDetailDialogAsk();
    void everyHeaderChangeAsks_data();
    void everyHeaderChangeAsks();
    void copyStoresLinesWithTheirQuotation();
    void linesKeepTheirIdentity();
    void deleteRemovesHeaderLinesAndCostRows();
    void factoryOpensTheForm();
};

void tst_SalesForm::newContractStartsFromTheProducts()
{
    const auto form = open(QStringLiteral("new"));
    QVERIFY2(text(form.get(), QStringLiteral("B_ID")).startsWith(QStringLiteral("HT")),
             qPrintable(text(form.get(), QStringLiteral("B_ID"))));
    // The cost rows are there before anything is saved, while the product lines start empty; the
    // same eight are counted in the table after a save.
    QCOMPARE(costs(form.get())->rowCount(), 8);
    QCOMPARE(lines(form.get())->rowCount(), 0);
    QVERIFY(radio(form.get(), "selectfromsp")->isChecked());
    QVERIFY(!radio(form.get(), "selectfrombj")->isChecked());
    // The quotation's columns and the quotation number; the line's identity
    // rides hidden behind them.
    const Vel::TreeListColumn *last = lines(form.get())->columnsInDisplayOrder(true).last();
    QCOMPARE(last->name(), QStringLiteral("mx_quoteno"));
    QCOMPARE(lines(form.get())->columnCount(), 34);
    QVERIFY(!lines(form.get())->columnByName(QStringLiteral("mx_lineid"))->isVisible());
    QVERIFY(!form->isModified());
    // An untouched form closes without a question, so no answer is queued here and the list of
    // shown texts has to stay empty.
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

// "从报价单选择": the flat list of quotation lines; the picked line keeps its
// product, quantity and price and names its quotation; the totals follow.
void tst_SalesForm::quotationLineTakenIntoAContract()
{
    const auto form = open(QStringLiteral("new"));
    // The number is given when the form opens, not at the save; the queries at the end look the
    // stored rows up by this value.
    const QString id = text(form.get(), QStringLiteral("B_ID"));
    edit(form.get(), QStringLiteral("CustomerID"))->setText(QStringLiteral("C002"));
    radio(form.get(), "selectfrombj")->setChecked(true);
    // The new line is the one the pick fills.
    QVERIFY(triggerMenu(lines(form.get()), QStringLiteral("新增记录")));

    QString dialogClass;
    // A failing QCOMPARE inside the handler leaves only the handler, not the test. The class name
    // is therefore carried out and compared afterwards; it would still be empty if no dialog had
    // run.
    DialogService::queueDialog([&](QDialog *dialog) {
        dialogClass = QString::fromLatin1(dialog->metaObject()->className());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择商品"));
        pickAndLeave(dialog, QStringLiteral("货号"), QStringLiteral("CP000010"));
    });
    clickProductButton(form.get());
    QCOMPARE(dialogClass, QStringLiteral("TSelectFrm"));
    QCOMPARE(shownTexts(), QStringList{dialogClass});

    Vel::TreeList *grid = lines(form.get());
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_wlid")), QStringLiteral("CP000010"));
    QCOMPARE(grid->cell(0, QStringLiteral("mx_quoteno")), QStringLiteral("BJ202611-0002"));
    QCOMPARE(grid->cell(0, QStringLiteral("mx_productqty")).toDouble(), 1000.0);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_price")).toDouble(), 3.85);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_supplyname")), QStringLiteral("绍兴华纺针织有限公司"));
    // 1000 pieces at 3.85 make 3850.00. The field is compared as text, so the two decimals are
    // part of the check.
    QCOMPARE(text(form.get(), QStringLiteral("TotalAmount")), QStringLiteral("3850.00"));
    QCOMPARE(text(form.get(), QStringLiteral("TotalCartons")), QStringLiteral("20"));
    QVERIFY(form->isModified());

    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    QCOMPARE(value(QStringLiteral("select mx_quoteno from WX_SalesConfirmSub where father=:f"), {id}).toString(),
             QStringLiteral("BJ202611-0002"));
    QCOMPARE(value(QStringLiteral("select TotalAmount from WX_SalesConfirm where B_ID=:b"), {id}).toDouble(), 3850.0);
    // The cost rows are saved under the contract number together with the lines, although this
    // test never touches them.
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SalesConfirmSub_lr where father=:f"), {id}).toInt(), 8);
}

void tst_SalesForm::productSourceOpensTheProductTree()
{
    const auto form = open(QStringLiteral("mod"), demoContract);
    // Switching to the quotation source and back shows that the button follows the choice in force
    // at the click, not an earlier one.
    radio(form.get(), "selectfrombj")->setChecked(true);
    radio(form.get(), "selectfromsp")->setChecked(true);
    QString dialogClass;
    DialogService::queueDialog([&](QDialog *dialog) {
        dialogClass = QString::fromLatin1(dialog->metaObject()->className());
        dialog->reject();
    });
    clickProductButton(form.get());
    QCOMPARE(dialogClass, QStringLiteral("TTrvSelectFrm"));
    QCOMPARE(shownTexts(), QStringList{dialogClass});
    // Cancelled: nothing changed.
    QCOMPARE(lines(form.get())->rowCount(), 3);
    // This covers the radio buttons as well: choosing a source is not a change to the contract, so
    // switching twice leaves the form unmodified.
    QVERIFY(!form->isModified());
}

void tst_SalesForm::customerPickFillsTheCustomerFields()
{
    const auto form = open(QStringLiteral("new"));
    DialogService::queueDialog([](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择客户"));
        auto *search = dialog->findChild<QLineEdit *>(QStringLiteral("whatvalue"));
        search->setText(QStringLiteral("C003"));
        // The list may fill only after the event loop has run, so the pick is retried until the
        // row is found or the wait times out.
        QTRY_VERIFY(FormTest::pickListedRow(dialog, QStringLiteral("客户编号"), QStringLiteral("C003")));
    });
    // Emitting the signal stands in for a click on the field's button. The handler must already be
    // queued, as the customer dialog runs within this statement.
    emit qobject_cast<Vel::ClickEdit *>(edit(form.get(), QStringLiteral("CustomerID")))->buttonClicked();
    QCOMPARE(text(form.get(), QStringLiteral("CustomerID")), QStringLiteral("C003"));
    QCOMPARE(text(form.get(), QStringLiteral("CustomerName")), QStringLiteral("东京丸山商事"));
    QCOMPARE(text(form.get(), QStringLiteral("CustFax")), QStringLiteral("+81-3-1234-5679"));
    QCOMPARE(text(form.get(), QStringLiteral("CustPhone")), QStringLiteral("+81-3-1234-5678"));
    QCOMPARE(text(form.get(), QStringLiteral("CustAddr")), QStringLiteral("东京都千代田区丸之内1-1"));
    QCOMPARE(text(form.get(), QStringLiteral("CustArea")), QStringLiteral("日本"));
    QVERIFY(form->isModified());
    // The picked customer has modified the form, so close() asks; No lets it close without storing
    // the contract.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

void tst_SalesForm::cellEditRunsTheContractGroup()
{
    // The contract has its own group: a changed formula shows it is the one run.
    m_bed.exec(QStringLiteral("update s_Expression set Expression='mx_amount=mx_price*mx_productqty*2' "
                                          "where GroupID='外销合同' and Expression='mx_amount=mx_price*mx_productqty'"));
    // Opened after the update above, so the form works with the changed formula however early it
    // reads the expressions.
    const auto form = open(QStringLiteral("mod"), demoContract);
    Vel::TreeList *grid = lines(form.get());
    typeCell(grid, 0, QStringLiteral("mx_productqty"), QStringLiteral("240"));

    // 2 * 240 * 5.95 = 2856; the unchanged formula would give 1428, which tells the two apart.
    QCOMPARE(grid->cell(0, QStringLiteral("mx_amount")).toDouble(), 2 * 240 * 5.95);
    QCOMPARE(grid->cell(0, QStringLiteral("mx_cartons")), QStringLiteral("10"));
    QCOMPARE(grid->cell(1, QStringLiteral("mx_amount")).toDouble(), 7884.0); // not the focused row
    // 2856 + 7884 + 6556.8 gives 17296.80. Only the edited row has the doubled amount; the total
    // adds the other two as they stood.
    QCOMPARE(text(form.get(), QStringLiteral("TotalAmount")), QString::number(2 * 240 * 5.95 + 7884 + 6556.8, 'f', 2));
    // 3960 less the old 1200 plus the new 240.
    QCOMPARE(text(form.get(), QStringLiteral("TotalQty")), QStringLiteral("3000"));
    QVERIFY(form->isModified());

    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), (QStringList{changedQuestion, QStringLiteral("更新成功!")}));
    QCOMPARE(value(QStringLiteral("select TotalQty from WX_SalesConfirm where B_ID=:b"), {demoContract}).toDouble(), 3000.0);
}

// A cancelled line dialog still runs the group over every row; the totals
// it changes are the contract's data, so closing asks.
void tst_SalesForm::totalsChangedByTheDetailDialogAsk()
{
    const auto form = open(QStringLiteral("mod"), demoContract);
    Vel::TreeList *grid = lines(form.get());
    // Written straight into the cell instead of typed, leaving the recalculation to the dialog
    // opened below.
    grid->setCell(2, QStringLiteral("mx_productqty"), QStringLiteral("96"));
    // The dialog shows the focused line, so focus has to be on the changed row before the menu is
    // used.
    grid->setFocusedRow(2);
    DialogService::queueDialog([](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("外销合同商品详细信息"));
        QCOMPARE(edit(dialog, QStringLiteral("mx_quoteno"))->text(), QStringLiteral("BJ202611-0001"));
        QCOMPARE(edit(dialog, QStringLiteral("mx_productqty"))->text(), QStringLiteral("96"));
        dialog->reject();
    });
    QVERIFY(triggerMenu(grid, QStringLiteral("详细信息")));
    QCOMPARE(grid->cell(2, QStringLiteral("mx_amount")).toDouble(), 96 * 6.83);
    // 1200 + 1800 + 96. The dialog was rejected, yet the total follows the new quantity.
    QCOMPARE(text(form.get(), QStringLiteral("TotalQty")), QStringLiteral("3096"));
    QVERIFY(form->isModified());

    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("TViewDetail_Sales"), changedQuestion}));
    // After No the table still has the old total, although the form was showing 3096.
    QCOMPARE(value(QStringLiteral("select TotalQty from WX_SalesConfirm where B_ID=:b"), {demoContract}).toDouble(), 3960.0);
}

void tst_SalesForm::everyHeaderChangeAsks_data()
{
    // The control name does double duty: it finds the edit on the form and names the column read
    // back from the header table, so both must be spelled alike.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("签约时间") << QStringLiteral("SignatureDate") << QStringLiteral("2026-12-01") << QStringLiteral("2026-12-01");
    QTest::newRow("交货时间") << QStringLiteral("ConsignmentDate") << QStringLiteral("2027-03-01") << QStringLiteral("2027-03-01");
    QTest::newRow("客户定单") << QStringLiteral("OrderNO") << QStringLiteral("PO-9") << QStringLiteral("PO-9");
    QTest::newRow("应收金额") << QStringLiteral("TotalReceive") << QStringLiteral("6474.24") << QStringLiteral("6474.24");
}

// Dates included: a typed change is never dropped without the question.
void tst_SalesForm::everyHeaderChangeAsks()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const auto form = open(QStringLiteral("mod"), demoContract);
    edit(form.get(), control)->setText(typed);
    QVERIFY(form->isModified());
    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), (QStringList{changedQuestion, QStringLiteral("更新成功!")}));
    // A column name cannot be bound as a parameter, so it is put into the text; the contract
    // number is bound as usual.
    const QVariant saved = value(QStringLiteral("select %1 from WX_SalesConfirm where B_ID=:b").arg(control), {demoContract});
    // The amount is compared as a number, so its stored formatting does not matter. The others are
    // compared over the expected length: for 2026-12-01 that is ten characters, which ignores a
    // time of day behind the date.
    if (control == QLatin1String("TotalReceive"))
        QCOMPARE(saved.toDouble(), stored.toDouble());
    else
        QCOMPARE(saved.toString().left(stored.size()), stored);
}

void tst_SalesForm::copyStoresLinesWithTheirQuotation()
{
    const auto form = open(QStringLiteral("mod"), otherContract);
    form->copyRecord();
    // The copy's number is the source's with a prefix, so the copy and its source can be counted
    // separately below.
    const QString copy = QStringLiteral("复制") + otherContract;
    QCOMPARE(text(form.get(), QStringLiteral("B_ID")), copy);
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SalesConfirmSub where father=:f"), {copy}).toInt(), 2);
    QCOMPARE(value(QStringLiteral("select mx_quoteno from WX_SalesConfirmSub where father=:f and serial_number=1"), {copy})
                 .toString(),
             QStringLiteral("BJ202611-0001"));
    // A line without a quotation may hold null or an empty string, so both are excluded; one of
    // the two copied lines remains.
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SalesConfirmSub where father=:f and mx_quoteno is not null "
                                  "and mx_quoteno<>''"),
                   {copy})
                 .toInt(),
             1);
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SalesConfirmSub_lr where father=:f"), {copy}).toInt(), 8);
    QCOMPARE(value(QStringLiteral("select CustAddr from WX_SalesConfirm where B_ID=:b"), {copy}).toString(),
             QStringLiteral("上海市浦东新区世纪大道100号"));
    // Saving the copy must add lines under the new number, not move those of the source.
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SalesConfirmSub where father=:f"), {otherContract}).toInt(), 2);
}

// Each line gets an identity at its first save, unique in the contract,
// and keeps it when lines move and the contract is saved again.
void tst_SalesForm::linesKeepTheirIdentity()
{
    // Clearing the identities first makes the save create them; otherwise the test could pass on
    // values already stored.
    m_bed.exec(QStringLiteral("update WX_SalesConfirmSub set mx_lineid=null where father=:f"), {otherContract});
    const auto form = open(QStringLiteral("mod"), otherContract);
    QVERIFY(form->saveRecord());
    shownTexts();
    // Looks lines up by product, which is unique within this contract and, unlike serial_number,
    // does not change when a line moves.
    const QString byProduct = QStringLiteral("select mx_lineid from WX_SalesConfirmSub where father=:f and mx_wlid=:w");
    const QString first = value(byProduct, {otherContract, "CP000003"}).toString();
    const QString second = value(byProduct, {otherContract, "CP000005"}).toString();
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    QVERIFY(first != second);

    // Brings CP000005 to the front. The check on serial_number 1 proves the new order was stored;
    // identities derived from position would now be swapped.
    lines(form.get())->moveRow(1, 0);
    QVERIFY(form->saveRecord());
    shownTexts();
    QCOMPARE(value(QStringLiteral("select mx_wlid from WX_SalesConfirmSub where father=:f and serial_number=1"),
                   {otherContract}).toString(),
             QStringLiteral("CP000005"));
    QCOMPARE(value(byProduct, {otherContract, "CP000003"}).toString(), first);
    QCOMPARE(value(byProduct, {otherContract, "CP000005"}).toString(), second);
}

// On a contract of its own: the demo contracts are bought from.
void tst_SalesForm::deleteRemovesHeaderLinesAndCostRows()
{
    // The inner block destroys the form before the copy is deleted through the record object, so
    // no open form still holds it.
    const QString copy = QStringLiteral("复制") + otherContract;
    {
        const auto form = open(QStringLiteral("mod"), otherContract);
        form->copyRecord();
        QVERIFY(form->saveRecord());
        // Drops the save message, so that only the delete message is left for the comparison
        // below.
        shownTexts();
    }
    // Taken before the delete as a baseline, because earlier steps may have logged this record
    // too; the delete itself must add exactly one entry.
    const int logged = value(QStringLiteral("select count(*) from s_Log where RecordID=:r"), {copy}).toInt();
    // The factory is owned here and outlives the use of the record, which is held as a plain
    // pointer and not deleted by the test.
    std::unique_ptr<IRecordInterFace> factory(CreateWXObj(qApp, nullptr));
    IRecordInterFace *record = factory->CreateRecordObject(QStringLiteral("WX_SalesConfirm"));
    QVERIFY(record);
    record->DeleteDocument(copy);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    // Each entry joins a table with its key column, giving for instance "select count(*) from
    // WX_SalesConfirm where B_ID=:k". The header is keyed by B_ID, lines and cost rows by father.
    for (const char *table : {"WX_SalesConfirm where B_ID", "WX_SalesConfirmSub where father", "WX_SalesConfirmSub_lr where father"})
        QCOMPARE(value(QStringLiteral("select count(*) from %1=:k").arg(QLatin1String(table)), {copy}).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID=:r"), {copy}).toInt(), logged + 1);
    // The source contract keeps its two lines and eight cost rows, so the delete is limited to the
    // given number.
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SalesConfirmSub where father=:f"), {otherContract}).toInt(), 2);
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SalesConfirmSub_lr where father=:f"), {otherContract}).toInt(), 8);
}

void tst_SalesForm::factoryOpensTheForm()
{
    std::unique_ptr<IRecordInterFace> factory(CreateWXObj(qApp, nullptr));
    // Upper case here, mixed case in the delete test: both spellings have to yield the sales
    // record.
    IRecordInterFace *record = factory->CreateRecordObject(QStringLiteral("WX_SALESCONFIRM"));
    record->ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_Sales")});
    DialogService::queueDialog([](QDialog *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("外销合同"));
        QCOMPARE(lines(form)->rowCount(), 3);
        QCOMPARE(costs(form)->cell(3, QStringLiteral("itemje")).toDouble(), 1800.0);
        QCOMPARE(text(form, QStringLiteral("CustArea")), QStringLiteral("中国"));
        form->reject();
    });
    // Runs the form as a dialog, so the queued handler checks the loaded contract and rejects it
    // before this call returns.
    record->EditDocument(demoContract);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TSalesfrm")});
}

// The test class is declared in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(tst_SalesForm)
#include "tst_salesform.moc"
