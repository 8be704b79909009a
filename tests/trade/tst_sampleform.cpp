/*
 * Drives a TSmaplefrm through its own controls and checks the outcome twice: in the widgets, and
 * with SQL on WX_Sample and WX_SampleSub. Most tests open the form on a new or a stored sample,
 * edit it, then save or close it. Two others reach the record through the factory that CreateWXObj
 * returns. Dialogs are answered from a queue in DialogService, so an answer has to be queued
 * before the call that opens the dialog. What was shown is collected by shownTexts, which empties
 * its list on reading, so each check covers only what came up since the last one.
 */
#include <tests/support/DemoFormTest.h>
#include <tests/support/FormTestSupport.h>

#include <trade/quotaline/Quotaline.h>
#include <trade/quotaline/TSmaplefrm.h>

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/core/Session.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

using Vel::DialogService;

namespace {

const QString demoSample = QStringLiteral("YP202611-0002"); // two lines to C003
// The bystander: deleting demoSample must leave the two lines of this one in place.
const QString otherSample = QStringLiteral("YP202611-0001");

using FormTest::changedQuestion;
using FormTest::column;
using FormTest::lines;
using FormTest::pickAndLeave;
using FormTest::edit;
using FormTest::shownTexts;
using FormTest::text;
using FormTest::triggerMenu;
using FormTest::typeCell;

} // namespace

class tst_SampleForm : public DemoFormTest<TSmaplefrm>
{
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around every test function and every data row, so saves and
    // deletes do not carry over. deleteRemovesHeaderAndLines removes demoSample, yet
    // factoryOpensTheForm, which runs after it, finds its two lines again.
    void init() { m_bed.begin(); }
    void cleanup() { m_bed.end(); }

    void newSampleHasNumberAndEmptyLines();
    void previewDoesNothing();
    void lineEditsLeaveTheTypedTotals();
    void lineMenuHasNoDetail();
    void numberFieldsTakeNumbersOnly_data();
    void numberFieldsTakeNumbersOnly();
    void savedSampleLoadsEveryControl();
    void customerAndSupplierPicks();
    void rePickChangesTheLineItCameFrom_data();
    void rePickChangesTheLineItCameFrom();
    void customerFieldsReadDarkOnYellow();
    void deleteRemovesHeaderAndLines();
    void factoryOpensTheForm();
};

void tst_SampleForm::newSampleHasNumberAndEmptyLines()
{
    // The mode is in capitals here and in small letters in the other tests, so this also holds the
    // form to accepting either case.
    const auto form = open(QStringLiteral("NEW"));
    QVERIFY2(text(form.get(), QStringLiteral("B_ID")).startsWith(QStringLiteral("YP")),
             qPrintable(text(form.get(), QStringLiteral("B_ID"))));
    QVERIFY(!edit(form.get(), QStringLiteral("B_ID"))->isReadOnly());
    QCOMPARE(lines(form.get())->rowCount(), 0);
    // Filling in the number must not count as a change, or the close below would ask a question
    // with no answer queued.
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

// Even with unsaved changes: no question, no report.
void tst_SampleForm::previewDoesNothing()
{
    const auto form = open(QStringLiteral("mod"), demoSample);
    edit(form.get(), QStringLiteral("SendMan"))->setText(QStringLiteral("王五"));
    form->preview();
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(form->isModified());
    // The typed name is still unsaved, so closing asks about it. The answer must be waiting before
    // close is called.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

void tst_SampleForm::lineEditsLeaveTheTypedTotals()
{
    // Totals on this form belong to the user: editing a line recomputes neither the line's amount
    // nor the header, and the save stores what was typed.
    const auto form = open(QStringLiteral("mod"), demoSample);
    QCOMPARE(text(form.get(), QStringLiteral("TotalAmount")), QStringLiteral("36.00"));
    Vel::TreeList *grid = lines(form.get());
    typeCell(grid, 0, QStringLiteral("ProductQty"), QStringLiteral("50"));
    typeCell(grid, 1, QStringLiteral("Price"), QStringLiteral("9"));
    // The quantity is now 50 and the amount still reads 20, so amount is a column of its own and
    // not a product worked out on each edit.
    QCOMPARE(grid->cell(0, QStringLiteral("amount")), QStringLiteral("20"));
    QCOMPARE(text(form.get(), QStringLiteral("TotalAmount")), QStringLiteral("36.00"));
    QCOMPARE(text(form.get(), QStringLiteral("TotalQty")), QStringLiteral("9"));
    QVERIFY(form->isModified());

    // TotalQty stayed at 9 through both line edits. The 54 typed here has to reach the header as
    // it stands, while the line stores its own 50.
    edit(form.get(), QStringLiteral("TotalQty"))->setText(QStringLiteral("54"));
    QVERIFY(form->saveRecord());
    QCOMPARE(value(QStringLiteral("select TotalQty from WX_Sample where B_ID=:b"), {demoSample}).toDouble(), 54.0);
    QCOMPARE(value(QStringLiteral("select ProductQty from WX_SampleSub where Father=:f and serial_number=1"), {demoSample})
                 .toDouble(),
             50.0);
}

void tst_SampleForm::lineMenuHasNoDetail()
{
    const auto form = open(QStringLiteral("mod"), demoSample);
    QCOMPARE(FormTest::menuCaptions(lines(form.get())),
             (QStringList{"新增记录", "删除记录", "插入记录", "-", "上移", "下移", "保存设定"}));
    Vel::TreeList *grid = lines(form.get());
    grid->setFocusedRow(0);
    // The signal is emitted directly, as a double click on the first line would do. On this form
    // it must open no dialog and leave the record unmodified.
    emit grid->doubleClicked(grid->model()->index(0, 3));
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(!form->isModified());

    // The command acts on the focused line, row 0. The line that remains had serial number 2 and
    // must be renumbered to 1, so that the numbers run from 1 without a gap.
    QVERIFY(triggerMenu(grid, QStringLiteral("删除记录")));
    QCOMPARE(column(grid, QStringLiteral("GoodsID")), QStringList{"CP000004"});
    QCOMPARE(column(grid, QStringLiteral("serial_number")), QStringList{"1"});
    QVERIFY(form->isModified());
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

void tst_SampleForm::numberFieldsTakeNumbersOnly_data()
{
    // The row's tag is more than a label: the test puts it into the expected message through
    // currentDataTag, so it must equal the caption the form uses for that field.
    QTest::addColumn<QString>("control");
    QTest::newRow("快件金额") << QStringLiteral("DHLAmount");
    QTest::newRow("金额合计") << QStringLiteral("TotalAmount");
    QTest::newRow("数量合计") << QStringLiteral("TotalQty");
}

// Letters never reach a number column, where they would be stored as 0: the
// save names the field and keeps the text.
void tst_SampleForm::numberFieldsTakeNumbersOnly()
{
    QFETCH(QString, control);
    const auto form = open(QStringLiteral("new"));
    QLineEdit *field = edit(form.get(), control);
    // Keys are sent one at a time, as a user would type them. The field accepts the letters, and
    // the refusal comes only from saveRecord.
    QTest::keyClicks(field, QStringLiteral("1a2.5x"));
    QVERIFY(!form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("“%1”不是有效的数字：1a2.5x（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）").arg(QString::fromUtf8(QTest::currentDataTag()))});
    QCOMPARE(field->text(), QStringLiteral("1a2.5x"));
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

// What the form shows is what was saved, through the views, header and lines.
void tst_SampleForm::savedSampleLoadsEveryControl()
{
    // Declared outside the block because the first form is destroyed at its end. The second form
    // then has only the database to load from, not anything left in the widgets.
    QString id;
    {
        const auto form = open(QStringLiteral("new"));
        id = text(form.get(), QStringLiteral("B_ID"));
        // The customer's name and area are typed here as well, although the form disables those
        // fields for the user; setText works on a disabled field.
        const QList<std::pair<const char *, const char *>> header = {
            {"CustomerID", "C004"},   {"cust_name", "汉堡贸易公司"}, {"cust_area", "德国"},     {"DHLID", "DHL 1"},
            {"DHLAmount", "88.5"},    {"SendMan", "李四"},           {"SendDate", "2026-12-03"}, {"TotalAmount", "12"},
            {"TotalQty", "2"},        {"Operator", "admin"},         {"s_progress", "已寄出"},
        };
        for (const auto &[name, typed] : header)
            edit(form.get(), QLatin1String(name))->setText(QString::fromUtf8(typed));
        form->findChild<QPlainTextEdit *>(QStringLiteral("ExportMemo"))->setPlainText(QStringLiteral("加急"));
        Vel::TreeList *grid = lines(form.get());
        QVERIFY(triggerMenu(grid, QStringLiteral("新增记录")));
        // Each text cell gets its own column name plus a suffix, for example "bz值", so a value
        // stored in or read from the wrong column shows up as a mismatch.
        for (const char *name : {"GoodsID", "sp_stylebookcode", "CustomerGoodsID", "factorygoodsid", "sp_name_c",
                                 "sp_name_e", "EnglishDescription", "ChineseDescription", "sp_unit", "supplyid",
                                 "supply_name", "CustInfo", "whatuse", "bz"})
            typeCell(grid, 0, QLatin1String(name), QLatin1String(name) + QStringLiteral("值"));
        // The numeric columns are filled apart, as they need real numbers. The amount of 12 is
        // typed by hand because the form does not work out 2 × 6.
        typeCell(grid, 0, QStringLiteral("ProductQty"), QStringLiteral("2"));
        typeCell(grid, 0, QStringLiteral("Price"), QStringLiteral("6"));
        typeCell(grid, 0, QStringLiteral("amount"), QStringLiteral("12"));
        QVERIFY(form->saveRecord());
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    }
    const auto form = open(QStringLiteral("mod"), id);
    QCOMPARE(text(form.get(), QStringLiteral("cust_name")), QStringLiteral("汉堡贸易公司"));
    // Compared as a number, so that 88.5 and 88.50 both pass; how many decimals the field shows is
    // not the point here.
    QCOMPARE(text(form.get(), QStringLiteral("DHLAmount")).toDouble(), 88.5);
    QCOMPARE(text(form.get(), QStringLiteral("SendDate")), QStringLiteral("2026-12-03"));
    QCOMPARE(text(form.get(), QStringLiteral("s_progress")), QStringLiteral("已寄出"));
    QCOMPARE(form->findChild<QPlainTextEdit *>(QStringLiteral("ExportMemo"))->toPlainText(), QStringLiteral("加急"));
    Vel::TreeList *grid = lines(form.get());
    QCOMPARE(grid->rowCount(), 1);
    for (const char *name : {"sp_stylebookcode", "supply_name", "whatuse", "bz"})
        QCOMPARE(grid->cell(0, QLatin1String(name)), QLatin1String(name) + QStringLiteral("值"));
    QCOMPARE(grid->cell(0, QStringLiteral("amount")).toDouble(), 12.0);
    // Father was never typed. It holds the header's number and is what ties the line to its
    // sample.
    QCOMPARE(grid->cell(0, QStringLiteral("Father")), id);
}

void tst_SampleForm::customerAndSupplierPicks()
{
    const auto form = open(QStringLiteral("new"));
    // The checks inside this lambda return from the lambda alone. A failure in it is still
    // recorded, but the test function goes on after the click.
    DialogService::queueDialog([](QDialog *dialog) {
        QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), QStringLiteral("TSelectFrm"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择客户"));
        QVERIFY(FormTest::pickListedRow(dialog, QStringLiteral("客户编号"), QStringLiteral("C005")));
    });
    // Emits the signal of the field's button directly. The queued lambda then handles the dialog
    // before the emit returns, so the picked values can be read on the next line.
    emit qobject_cast<Vel::ClickEdit *>(edit(form.get(), QStringLiteral("CustomerID")))->buttonClicked();
    QCOMPARE(text(form.get(), QStringLiteral("cust_name")), QStringLiteral("纽约联合商行"));
    QCOMPARE(text(form.get(), QStringLiteral("cust_address")), QStringLiteral("350 Fifth Avenue, New York"));
    QCOMPARE(text(form.get(), QStringLiteral("cust_area")), QStringLiteral("美国"));
    QVERIFY(form->isModified());

    Vel::TreeList *grid = lines(form.get());
    grid->appendRow();
    DialogService::queueDialog([](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择供应商"));
        pickAndLeave(dialog, QStringLiteral("供应商编号"), QStringLiteral("GYS00002"));
    });
    FormTest::clickCellButton(grid, 0, QStringLiteral("supplyid"));
    QCOMPARE(grid->cell(0, QStringLiteral("supplyid")), QStringLiteral("GYS00002"));
    QCOMPARE(grid->cell(0, QStringLiteral("supply_name")), QStringLiteral("南通金叶家纺厂"));
    // Picking a supplier must not start a total: the field stays empty, not "0.00".
    QCOMPARE(text(form.get(), QStringLiteral("TotalAmount")), QString());

    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

void tst_SampleForm::rePickChangesTheLineItCameFrom_data()
{
    // Each row names the column whose button is clicked, the code to pick, and a second column
    // that the same pick must fill. One test body thus covers both the supplier and the goods
    // lists.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption"); // of the list's key column
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("name");
    QTest::newRow("supplier") << "supplyid" << "供应商编号" << "GYS00002" << "supply_name" << "南通金叶家纺厂";
    QTest::newRow("goods") << "GoodsID" << "货号" << "CP000009" << "sp_name_c" << "运动卫衣";
}

// The "…" of a filled line changes that line: no second line appears, the
// rest of the line stays, and the save stores the two lines it had.
void tst_SampleForm::rePickChangesTheLineItCameFrom()
{
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QFETCH(QString, code);
    QFETCH(QString, nameColumn);
    QFETCH(QString, name);
    const auto form = open(QStringLiteral("mod"), demoSample);
    Vel::TreeList *grid = lines(form.get());
    DialogService::queueDialog([&](QDialog *dialog) { pickAndLeave(dialog, caption, code); });
    // The second line is used on purpose: a pick that wrote to the first line or to a new one
    // would fail the checks on row 0 and on the row count.
    FormTest::clickCellButton(grid, 1, column);

    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->cell(1, column), code);
    QCOMPARE(grid->cell(1, nameColumn), name);
    QCOMPARE(grid->cell(1, QStringLiteral("CustomerGoodsID")), QStringLiteral("MY-7734"));
    QCOMPARE(grid->cell(0, QStringLiteral("GoodsID")), QStringLiteral("CP000001"));
    QCOMPARE(grid->focusedRow(), 1);
    QVERIFY(form->saveRecord());
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SampleSub where Father=:f"), {demoSample}).toInt(), 2);
    // A column name cannot be a bound parameter, so it goes into the SQL text with arg. Serial
    // numbers start at 1, so serial_number 2 is grid row 1.
    QCOMPARE(value(QStringLiteral("select %1 from WX_SampleSub where Father=:f and serial_number=2").arg(column),
                   {demoSample})
                 .toString(),
             code);
}

// The customer's fields only show what the pick filled: they take no input,
// yet their text reads dark on the light yellow, not greyed out.
void tst_SampleForm::customerFieldsReadDarkOnYellow()
{
    const auto form = open(QStringLiteral("mod"), demoSample);
    form->show();
    for (const char *name : {"cust_name", "cust_fax", "cust_phone", "cust_address", "cust_area"}) {
        QLineEdit *field = edit(form.get(), QLatin1String(name));
        QVERIFY(!field->isEnabled());
        // Every field gets the same text, so there is something to measure even where the sample's
        // customer has no value, such as a fax number.
        field->setText(QStringLiteral("汉堡贸易公司"));
        const QImage shot = field->grab().toImage();
        int darkest = 255;
        // Inside the frame: the text and its background.
        for (int y = 4; y < shot.height() - 4; ++y)
            for (int x = 4; x < shot.width() - 4; ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        // The background alone has a qGray of (255·11 + 255·16 + 128·5) / 32 = 235, so a field
        // that drew no text fails here too. A value below 60 needs strokes close to black, which
        // greyed-out text does not have.
        QVERIFY2(darkest < 60, name);
        // Samples the last column the scan above covers, at mid-height, where the background
        // should show.
        QCOMPARE(shot.pixelColor(shot.width() - 5, shot.height() / 2), QColor(0xff, 0xff, 0x80));
    }
}

void tst_SampleForm::deleteRemovesHeaderAndLines()
{
    // The test owns the factory and uses the record through a plain pointer, so the factory has to
    // outlive the calls on it.
    std::unique_ptr<IRecordInterFace> factory(CreateWXObj(qApp, nullptr));
    IRecordInterFace *record = factory->CreateRecordObject(QStringLiteral("v_wx_samplemain"));
    QVERIFY(record);
    record->DeleteDocument(demoSample);
    // The success message is the only thing shown: DeleteDocument itself asks no confirmation.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from WX_Sample where B_ID=:b"), {demoSample}).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SampleSub where Father=:f"), {demoSample}).toInt(), 0);
    // The deletion leaves one entry in the log under the number of the sample that is gone.
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID=:r"), {demoSample}).toInt(), 1);
    QCOMPARE(value(QStringLiteral("select count(*) from WX_SampleSub where Father=:f"), {otherSample}).toInt(), 2);
}

void tst_SampleForm::factoryOpensTheForm()
{
    std::unique_ptr<IRecordInterFace> factory(CreateWXObj(qApp, nullptr));
    // Same view name as in the delete test, in capitals: the factory must find the record whatever
    // the case.
    IRecordInterFace *record = factory->CreateRecordObject(QStringLiteral("V_WX_SAMPLEMAIN"));
    record->ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_Smaple")});
    // EditDocument runs the form as a dialog, so the lambda inspects it from inside and rejects it
    // to let the call return. Nothing was changed, so no question follows and only the form's
    // class name is recorded.
    DialogService::queueDialog([](QDialog *form) {
        QCOMPARE(lines(form)->rowCount(), 2);
        QCOMPARE(text(form, QStringLiteral("cust_name")), QStringLiteral("东京丸山商事"));
        form->reject();
    });
    record->EditDocument(demoSample);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TSmaplefrm")});
}

// Creates the QApplication that the widgets and the qApp arguments above need. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_SampleForm)
#include "tst_sampleform.moc"
