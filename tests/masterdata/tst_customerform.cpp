/*
 * Covers the customer form from opening to deletion: modes, change tracking, saving, copying, the
 * contact and bank grids, the help code, layout, pick dialogs and double clicks. Cases work on a
 * form from open(), reach its widgets through edit(), text() and grid(), and compare the result
 * with the database, partly through count(). init() rebuilds the database and the data module for
 * each case and data row, so fixed numbers such as two contacts for C001 hold in whatever order
 * the cases run. Dialog answers are queued before the call that needs them, and cleanup() fails a
 * case that leaves one unused.
 */
#include <tests/support/FormTestSupport.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/TCustfrm.h>
#include <masterdata/TRecordObject_Customer.h>

#include <framework/binding/FormControls.h>
#include <framework/data/TDMObj.h>

#include <platform/system/UrlOpener.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/windows/DialogService.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using Vel::DialogService;

namespace {

using FormTest::changedQuestion;
using FormTest::shownTexts;
using FormTest::triggerMenu;

} // namespace

class tst_CustomerForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createForRecordModes_data();
    void createForRecordModes();
    void openAndCloseAsksNothing();
    void changeThenCloseAsks_data();
    void changeThenCloseAsks();
    void yesSavesAndCloses();
    void yesWithFailingSaveKeepsForm_data();
    void yesWithFailingSaveKeepsForm();
    void newAfterFailedSaveStops();
    void copyInsertsWithDetails();
    void saveTwiceInsertsThenUpdates();
    void newKeepsReservedTextsAndDetails();
    void nameRewritesHelpCode();
    void onlyContactGridSavesLayout();
    void bankRowsLinkedByFatherBank();
    void updateRenumbersBankRows();
    void loadOrdersDetailRows();
    void deleteRefusedByRule();
    void deleteRemovesDetailsAndLogsOnce();
    void failedDeleteRollsBack();
    void newAndEditDocumentOpenTheForm();
    void mailAndWebDoubleClicks();
    void categoryButtonAndF7ChooseCategory();
    void cancelledPickChangesNothing();
    void screenshotIsNotBlank();

private:
    std::unique_ptr<TCustfrm> open(const QString &mode, const QString &id, const QString &category = QStringLiteral("#"));
    QString text(TCustfrm *form, const QString &name) const;
    QLineEdit *edit(TCustfrm *form, const QString &name) const;
    Vel::TreeList *grid(TCustfrm *form, const QString &name) const;
    int count(const QString &sql, const QVariantList &params = {});

    // The order matters for destruction, which runs upwards from the last member: owner with data
    // module, then database, then isolation.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
};

void tst_CustomerForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

// Every case starts from the delivered demo customers.
void tst_CustomerForm::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    DialogService::reset();
}

void tst_CustomerForm::cleanup()
{
    // An unused answer means that a dialog the case expected did not come up. Without this check
    // such a case could still pass.
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_owner.reset();
    m_db.reset();
}

std::unique_ptr<TCustfrm> tst_CustomerForm::open(const QString &mode, const QString &id, const QString &category)
{
    // The factory's result is taken over at once, so the form is destroyed with the caller's
    // variable even when a failed check returns early.
    std::unique_ptr<TCustfrm> form(TMasterForm::CreateForRecord<TCustfrm>(nullptr, mode, id, category));
    form->show();
    return form;
}

QLineEdit *tst_CustomerForm::edit(TCustfrm *form, const QString &name) const
{
    // The cast gives null for a widget that is no line edit, such as the memo field. text() uses
    // the result without a test, so it may only be called for existing line edits.
    return qobject_cast<QLineEdit *>(FormControls(form).find(name));
}

QString tst_CustomerForm::text(TCustfrm *form, const QString &name) const
{
    return edit(form, name)->text();
}

Vel::TreeList *tst_CustomerForm::grid(TCustfrm *form, const QString &name) const
{
    return form->findChild<Vel::TreeList *>(name);
}

int tst_CustomerForm::count(const QString &sql, const QVariantList &params)
{
    return SqlFixture(*m_db).value(sql, params).toInt();
}

void tst_CustomerForm::createForRecordModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("isNew");
    // The three spellings of "new" start an empty record, so the comparison ignores case. Other
    // text, here "mod" and "edit", loads the record with the given number.
    QTest::newRow("New") << "New" << true;
    QTest::newRow("new") << "new" << true;
    QTest::newRow("NEW") << "NEW" << true;
    QTest::newRow("mod") << "mod" << false;
    QTest::newRow("other text loads") << "edit" << false;
}

void tst_CustomerForm::createForRecordModes()
{
    QFETCH(QString, mode);
    QFETCH(bool, isNew);
    // Number and category are passed in both modes, but they count differently. A new record takes
    // the category 02_01 and gets a proposed number instead of C001; a loaded one shows its stored
    // category 01. startId() and startCategory() report what was passed in either case.
    const auto form = open(mode, QStringLiteral("C001"), QStringLiteral("02_01"));
    QCOMPARE(form->windowTitle(), QStringLiteral("客户资料"));
    // The mode keeps the spelling it was given; it is not turned into one standard form.
    // Comparisons with it elsewhere have to allow for that.
    QCOMPARE(form->recordObject()->Mode, mode);
    QVERIFY(!form->isModified());
    QCOMPARE(form->startId(), QStringLiteral("C001"));
    QCOMPARE(form->startCategory(), QStringLiteral("02_01"));
    if (isNew) {
        QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("KH00006"));
        QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("02_01"));
        QCOMPARE(text(form.get(), QStringLiteral("b_name")), QString());
        // The number can be typed only while the record is new. Once it is stored it is the key
        // that the contact and bank rows point to, so the field is read-only.
        QVERIFY(!edit(form.get(), QStringLiteral("b_id"))->isReadOnly());
        QCOMPARE(grid(form.get(), QStringLiteral("dxTreeList1"))->rowCount(), 0);
    } else {
        QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("C001"));
        QCOMPARE(text(form.get(), QStringLiteral("b_name")), QStringLiteral("上海华联贸易有限公司"));
        QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("01"));
        QVERIFY(edit(form.get(), QStringLiteral("b_id"))->isReadOnly());
        QCOMPARE(grid(form.get(), QStringLiteral("dxTreeList1"))->rowCount(), 2);
        QCOMPARE(grid(form.get(), QStringLiteral("dxTreeList2"))->rowCount(), 2);
    }
    QCOMPARE(shownTexts(), QStringList());
}

void tst_CustomerForm::openAndCloseAsksNothing()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_CustomerForm::changeThenCloseAsks_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("edit") << "b_address";
    QTest::newRow("pick edit") << "b_country";
    QTest::newRow("name, help code unchanged") << "b_name";
    QTest::newRow("memo") << "b_memo";
    QTest::newRow("grid cell") << "cell";
    QTest::newRow("grid row picked") << "picked";
    QTest::newRow("grid 新增记录") << "新增记录";
    QTest::newRow("grid 删除记录") << "删除记录";
    QTest::newRow("grid 插入记录") << "插入记录";
    QTest::newRow("grid 上移") << "上移";
    QTest::newRow("grid 下移") << "下移";
}

void tst_CustomerForm::changeThenCloseAsks()
{
    QFETCH(QString, change);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    Vel::TreeList *contacts = grid(form.get(), QStringLiteral("dxTreeList1"));
    // C001 has two contacts, so row 1 is the last. 上移 therefore has a row above to change places
    // with; 下移 has none below, and the form must still report a change.
    contacts->setFocusedRow(1);
    const QString helpCode = text(form.get(), QStringLiteral("b_helpcode"));
    // The memo has to be tested before the general branch: its name starts with b as well, but it
    // is a QPlainTextEdit, for which edit() returns null.
    if (change == QLatin1String("b_memo")) {
        form->findChild<QPlainTextEdit *>(QStringLiteral("b_memo"))->appendPlainText(QStringLiteral("x"));
    } else if (change.startsWith(u'b')) {
        // A blank is enough to change the text, and in the name field it adds no letter to the
        // help code. That row shows that the form notices a changed name even when the derived
        // code stays the same.
        edit(form.get(), change)->insert(QStringLiteral(" "));
    } else if (change == QLatin1String("cell")) {
        // Writing the cell is followed by the signal, sent by hand. The next branch does the same
        // with picked, so both ways in which the grid reports a new value have to mark the form as
        // changed.
        contacts->setCell(0, QStringLiteral("ct_name"), QStringLiteral("赵六"));
        emit contacts->edited(0, contacts->columnByName(QStringLiteral("ct_name")));
    } else if (change == QLatin1String("picked")) {
        contacts->setCell(0, QStringLiteral("ct_name"), QStringLiteral("赵六"));
        emit contacts->picked(0);
    } else {
        QVERIFY(triggerMenu(contacts, change));
    }
    QCOMPARE(text(form.get(), QStringLiteral("b_helpcode")), helpCode);
    QVERIFY(form->isModified());

    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{changedQuestion});
    // After No, neither the grid rows nor the fields may have reached the database: still two
    // contacts and the old address.
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_contact where Father='C001'")), 2);
    QCOMPARE(SqlFixture(*m_db).value(QStringLiteral("select b_address from b_customer where b_id='C001'")).toString(),
             QStringLiteral("上海市浦东新区世纪大道100号"));
}

void tst_CustomerForm::yesSavesAndCloses()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    edit(form.get(), QStringLiteral("b_address"))->setText(QStringLiteral("上海市黄浦区南京东路1号"));
    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(form->close());
    // The order is part of the check: first the question, then the message of the save that Yes
    // started, and only then does the form close.
    QCOMPARE(shownTexts(), (QStringList{changedQuestion, QStringLiteral("更新成功!")}));
    QCOMPARE(SqlFixture(*m_db).value(QStringLiteral("select b_address from b_customer where b_id='C001'")).toString(),
             QStringLiteral("上海市黄浦区南京东路1号"));
}

void tst_CustomerForm::yesWithFailingSaveKeepsForm_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("creditAmount");
    QTest::addColumn<QString>("lastMessage");
    QTest::addColumn<QString>("storedName");
    // This row has a valid credit amount, so it can fail only on the key: C002 is taken. The next
    // row keeps its own key and fails on 1.2.3, which has two decimal points. Both name C002,
    // whose stored name must survive.
    QTest::newRow("insert of an existing key") << "new" << "C002" << "0" << "客户编号重复了！请检查！" << "宁波海天进出口公司";
    QTest::newRow("update with no number") << "mod" << "C002" << "1.2.3" << "“信用额度”不是有效的数字：1.2.3（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）"
                                           << "宁波海天进出口公司";
}

// The form stays open with what was typed; nothing is written.
void tst_CustomerForm::yesWithFailingSaveKeepsForm()
{
    QFETCH(QString, mode);
    QFETCH(QString, id);
    QFETCH(QString, creditAmount);
    QFETCH(QString, lastMessage);
    QFETCH(QString, storedName);
    const auto form = open(mode, id, QStringLiteral("01"));
    // setText also works on a read-only field. In the update row it puts in the number that is
    // already there, so only the insert row really changes it.
    edit(form.get(), QStringLiteral("b_id"))->setText(id);
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("改过的名称"));
    edit(form.get(), QStringLiteral("b_creditamount"))->setText(creditAmount);

    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    // takeShown() gives the full entries rather than just texts and empties the list. The first
    // must be the question, the last the reason for the failure, and the size of two rules out
    // anything in between.
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.first().text, changedQuestion);
    // A failed save says why in one box, and in nothing more.
    QVERIFY2(shown.last().text.startsWith(lastMessage), qPrintable(shown.last().text));
    QCOMPARE(shown.size(), 2);
    QVERIFY(form->isModified());
    QCOMPARE(form->recordObject()->Mode, mode);
    // Mode and key field stay as they were before the attempt: a failed insert must not turn the
    // form into one that updates C002, or the next save would overwrite that customer.
    QCOMPARE(edit(form.get(), QStringLiteral("b_id"))->isReadOnly(), mode == QLatin1String("mod"));
    QCOMPARE(text(form.get(), QStringLiteral("b_name")), QStringLiteral("改过的名称"));
    QCOMPARE(SqlFixture(*m_db).value(QStringLiteral("select b_name from b_customer where b_id=:id"), {id}).toString(), storedName);

    // The form is still modified, so closing asks again and needs a second answer.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

void tst_CustomerForm::newAfterFailedSaveStops()
{
    const auto form = open(QStringLiteral("new"), QString(), QStringLiteral("01"));
    edit(form.get(), QStringLiteral("b_id"))->setText(QStringLiteral("C002"));
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("重复编号公司"));

    // newRecord() first offers to save the changed record. Yes leads to an insert under the taken
    // number C002, which fails, and then the form must not be emptied: number, name and mode
    // remain for correction.
    DialogService::queueButton(QMessageBox::Yes);
    form->newRecord();
    QCOMPARE(shownTexts().last(), QStringLiteral("客户编号重复了！请检查！"));
    QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("C002"));
    QCOMPARE(text(form.get(), QStringLiteral("b_name")), QStringLiteral("重复编号公司"));
    QCOMPARE(form->recordObject()->Mode, QStringLiteral("new"));
    QVERIFY(form->isModified());
}

void tst_CustomerForm::copyInsertsWithDetails()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    // Copying only changes the form: the number gets 复制 appended, the mode becomes new and the key
    // field opens for typing. The database has no copy until saveRecord() inserts it.
    form->copyRecord();
    QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("C001复制"));
    QCOMPARE(form->recordObject()->Mode, QStringLiteral("new"));
    QVERIFY(!edit(form.get(), QStringLiteral("b_id"))->isReadOnly());
    QVERIFY(form->isModified());

    QVERIFY(form->saveRecord());
    // After a successful insert the form goes on as an editor of the stored record, so the key is
    // locked and a further save is an update.
    QCOMPARE(form->recordObject()->Mode, QStringLiteral("mod"));
    QVERIFY(edit(form.get(), QStringLiteral("b_id"))->isReadOnly());
    QVERIFY(!form->isModified());
    const QVariantList copy{QStringLiteral("C001复制")};
    QCOMPARE(SqlFixture(*m_db).value(QStringLiteral("select b_name from b_customer where b_id=:id"), copy).toString(),
             QStringLiteral("上海华联贸易有限公司"));
    // Contacts and bank rows are stored again under the new number, two of each. The last count
    // shows that they were copied and not moved away from C001.
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_contact where Father=:id"), copy), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_bank where father_bank=:id"), copy), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_contact where Father='C001'")), 2);
    QVERIFY(form->close());
}

void tst_CustomerForm::saveTwiceInsertsThenUpdates()
{
    // Counted before the form is used, since the difference of exactly one is what proves that the
    // second save did not insert another row.
    const int before = count(QStringLiteral("select count(*) from b_customer"));
    const auto form = open(QStringLiteral("new"), QString(), QStringLiteral("01"));
    const QString id = text(form.get(), QStringLiteral("b_id"));
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("广州新客户"));
    QVERIFY(form->saveRecord());
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("广州新客户有限公司"));
    QVERIFY(form->saveRecord());

    QCOMPARE(count(QStringLiteral("select count(*) from b_customer")), before + 1);
    SqlFixture db(*m_db);
    QCOMPARE(db.value(QStringLiteral("select b_name from b_customer where b_id=:id"), {id}).toString(),
             QStringLiteral("广州新客户有限公司"));
    // The code has one letter for each character of the name, the first of its pinyin: 广州新客户有限公司
    // gives gzxkhyxgs. It belongs to the second name, so the update stored the code anew too.
    QCOMPARE(db.value(QStringLiteral("select b_helpcode from b_customer where b_id=:id"), {id}).toString(),
             QStringLiteral("gzxkhyxgs"));
    // Each of the two saves leaves one log line, whose OpType is the kind of save: one new, one
    // mod.
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log where OpType='new'")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log where OpType='mod'")), 1);
}

// Columns the dictionary marks to keep, or does not list, and the detail
// rows carry over into the new record.
void tst_CustomerForm::newKeepsReservedTextsAndDetails()
{
    // Takes the fax column out of the dictionary before the form opens, to produce the unlisted
    // case: the fax number then carries over. The name is emptied, while country and category
    // stay, and the customer number is replaced by the next proposal, KH00006.
    SqlFixture(*m_db).exec(QStringLiteral("delete from s_columnlib where col_TableName='b_customer' and col_FieldName='b_fax'"));
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    form->newRecord();
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(form->recordObject()->Mode, QStringLiteral("NEW"));
    QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("KH00006"));
    QVERIFY(!edit(form.get(), QStringLiteral("b_id"))->isReadOnly());
    // The texts and four detail rows carried over do not count as changes, so closing right away
    // would not ask. The mode set here is NEW in capitals, unlike the new that copyRecord() sets.
    QVERIFY(!form->isModified());
    QCOMPARE(text(form.get(), QStringLiteral("b_name")), QString());
    QCOMPARE(text(form.get(), QStringLiteral("b_country")), QStringLiteral("中国"));
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("01"));
    QCOMPARE(text(form.get(), QStringLiteral("b_fax")), QStringLiteral("021-58881235"));
    QCOMPARE(grid(form.get(), QStringLiteral("dxTreeList1"))->rowCount(), 2);
    QCOMPARE(grid(form.get(), QStringLiteral("dxTreeList2"))->rowCount(), 2);
}

void tst_CustomerForm::nameRewritesHelpCode()
{
    const auto form = open(QStringLiteral("new"), QString(), QStringLiteral("01"));
    QVERIFY(edit(form.get(), QStringLiteral("b_helpcode"))->isReadOnly());
    // Setting the name is enough to fill the read-only code: 客户资料 becomes khzl, one letter for
    // each of the four characters.
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("客户资料"));
    QCOMPARE(text(form.get(), QStringLiteral("b_helpcode")), QStringLiteral("khzl"));
    QVERIFY(form->isModified());
}

void tst_CustomerForm::onlyContactGridSavesLayout()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    Vel::TreeList *contacts = grid(form.get(), QStringLiteral("dxTreeList1"));
    // Sets a width that the query below can recognise in s_columnlib. The column is looked up by
    // name because setColumnWidth wants an index, and the order of the columns should not matter
    // here.
    contacts->setColumnWidth(contacts->columnByName(QStringLiteral("ct_name"))->index(), 123);
    QVERIFY(triggerMenu(contacts, QStringLiteral("保存设定")));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("设定成功!")});
    QCOMPARE(SqlFixture(*m_db).value(QStringLiteral("select col_width from s_columnlib where col_TableName='b_customer_contact'"
                                                    " and col_FieldName='ct_name'")).toInt(), 123);

    // The bank grid has the same menu entry, and triggering it succeeds, but no message follows. A
    // layout change is not a change of the record either, so the form closes without asking.
    QVERIFY(triggerMenu(grid(form.get(), QStringLiteral("dxTreeList2")), QStringLiteral("保存设定")));
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
}

void tst_CustomerForm::bankRowsLinkedByFatherBank()
{
    const auto form = open(QStringLiteral("new"), QString(), QStringLiteral("01"));
    const QString id = text(form.get(), QStringLiteral("b_id"));
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("两个帐号的客户"));
    Vel::TreeList *banks = grid(form.get(), QStringLiteral("dxTreeList2"));
    QVERIFY(triggerMenu(banks, QStringLiteral("新增记录")));
    banks->setCell(0, QStringLiteral("bank_name"), QStringLiteral("农业银行"));
    // A wrong link is put in on purpose. Saving has to replace it with the customer's number, and
    // has to fill it in for the second row, where it was left empty; only then does the count
    // under that number reach two.
    banks->setCell(0, QStringLiteral("father_bank"), QStringLiteral("whatever"));
    QVERIFY(triggerMenu(banks, QStringLiteral("新增记录")));
    banks->setCell(1, QStringLiteral("bank_name"), QStringLiteral("建设银行"));
    QVERIFY(form->saveRecord());

    QCOMPARE(count(QStringLiteral("select count(*) from b_customer where b_id=:id"), {id}), 1);
    // A customer without contacts is allowed: the empty first grid adds no rows and does not stop
    // the save.
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_contact where Father=:id"), {id}), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_bank where father_bank=:id"), {id}), 2);
    SqlFixture db(*m_db);
    // The numbers follow the position in the grid, starting at 1, so each name is looked up by the
    // number of the row it was typed into.
    QCOMPARE(db.value(QStringLiteral("select bank_name from b_customer_bank where father_bank=:id and number_bank=1"), {id}).toString(),
             QStringLiteral("农业银行"));
    QCOMPARE(db.value(QStringLiteral("select bank_name from b_customer_bank where father_bank=:id and number_bank=2"), {id}).toString(),
             QStringLiteral("建设银行"));
}

void tst_CustomerForm::updateRenumbersBankRows()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    Vel::TreeList *banks = grid(form.get(), QStringLiteral("dxTreeList2"));
    banks->setFocusedRow(0);
    QVERIFY(triggerMenu(banks, QStringLiteral("删除记录")));
    // Of two bank rows the first is removed, and the other moves from number 2 to 1 in the grid
    // before anything is saved. After saving, the one stored row must have that number too.
    QCOMPARE(banks->cell(0, QStringLiteral("number_bank")), QStringLiteral("1"));
    QVERIFY(form->saveRecord());

    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_bank where father_bank='C001'")), 1);
    SqlFixture db(*m_db);
    QCOMPARE(db.value(QStringLiteral("select number_bank from b_customer_bank where father_bank='C001'")).toInt(), 1);
    QCOMPARE(db.value(QStringLiteral("select bank_cardno from b_customer_bank where father_bank='C001'")).toString(),
             QStringLiteral("美元"));
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_contact where Father='C001'")), 2);
}

void tst_CustomerForm::loadOrdersDetailRows()
{
    SqlFixture db(*m_db);
    // Arranges the numbers against the order of insertion: the first account goes from 1 to 3, the
    // second keeps 2, and the one added last gets 1. Rows read without sorting could not be relied
    // on to come out as 1, 2, 3.
    db.exec(QStringLiteral("update b_customer_bank set number_bank=3 where father_bank='C001' and bank_cardno='人民币'"));
    db.exec(QStringLiteral("insert into b_customer_bank (number_bank,bank_name,bank_account,bank_cardno,father_bank) "
                           "values (1,'花旗银行','001','港币','C001')"));
    db.exec(QStringLiteral("update b_customer_contact set serial_number=3 where Father='C001' and serial_number=1"));
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    Vel::TreeList *banks = grid(form.get(), QStringLiteral("dxTreeList2"));
    QCOMPARE(banks->rowCount(), 3);
    QCOMPARE(banks->cell(0, QStringLiteral("bank_cardno")), QStringLiteral("港币"));
    QCOMPARE(banks->cell(1, QStringLiteral("bank_cardno")), QStringLiteral("美元"));
    QCOMPARE(banks->cell(2, QStringLiteral("bank_cardno")), QStringLiteral("人民币"));
    Vel::TreeList *contacts = grid(form.get(), QStringLiteral("dxTreeList1"));
    QCOMPARE(contacts->cell(0, QStringLiteral("ct_name")), QStringLiteral("陈静"));
    QCOMPARE(contacts->cell(1, QStringLiteral("ct_name")), QStringLiteral("王海"));
    // This contact is stored with number 3 but is the second of two rows, so the grid shows 2:
    // rows are renumbered by position while loading. That must not mark the form as modified.
    QCOMPARE(contacts->cell(1, QStringLiteral("serial_number")), QStringLiteral("2"));
    QVERIFY(!form->isModified());
}

void tst_CustomerForm::deleteRefusedByRule()
{
    SqlFixture db(*m_db);
    // The rule is passed as a bound value because its text contains a placeholder of its own,
    // :b_id, which would otherwise be taken for a parameter of this update. It finds a row for
    // C001, and a found row means that the delete is refused with the given message.
    db.exec(QStringLiteral("update s_module set judgecondition=:rule, message=:message where b_id='b_customer'"),
            {QStringLiteral("select b_id from b_customer where b_id=:b_id and b_linkman is not null"),
             QStringLiteral("该客户已有业务往来，不能删除")});
    TRecordObject_Customer record;
    record.DeleteDocument(QStringLiteral("C001"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("该客户已有业务往来，不能删除")});
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer where b_id='C001'")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_contact where Father='C001'")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_bank where father_bank='C001'")), 2);
    // A refused delete leaves no trace: customer, contacts and bank rows are complete, and nothing
    // is logged.
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), 0);
}

void tst_CustomerForm::deleteRemovesDetailsAndLogsOnce()
{
    TRecordObject_Customer record;
    record.DeleteDocument(QStringLiteral("C001"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer where b_id='C001'")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_contact where Father='C001'")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_bank where father_bank='C001'")), 0);
    // One line for the whole delete, although rows go from three tables. The five contacts left
    // belong to other customers; with the two of C001 there were seven.
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_contact")), 5);
}

void tst_CustomerForm::failedDeleteRollsBack()
{
    // Without this table the delete cannot finish. What could be deleted before the error must
    // come back, so the customer, both contacts and the empty log are checked together.
    SqlFixture(*m_db).exec(QStringLiteral("drop table b_customer_bank"));
    TRecordObject_Customer record;
    record.DeleteDocument(QStringLiteral("C001"));
    // Told as the database's refusal, not as the network.
    const QStringList shown = shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(u"未能删除：数据库拒绝了这次操作（错误代码 "_qs), qPrintable(shown.first()));
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer where b_id='C001'")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from b_customer_contact where Father='C001'")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), 0);
}

void tst_CustomerForm::newAndEditDocumentOpenTheForm()
{
    QString seen;
    // Both calls below wait for their dialog, so the lambda reads the form while it is open and
    // then ends it. Category or name and the mode are joined with a bar, which lets one comparison
    // check both.
    DialogService::queueDialog([&seen](QDialog *dialog) {
        auto *form = qobject_cast<TCustfrm *>(dialog);
        QVERIFY(form);
        seen = form->findChild<QLineEdit *>(QStringLiteral("b_cateid"))->text() + u'|' + form->recordObject()->Mode;
        dialog->reject();
    });
    TRecordObject_Customer record;
    record.NewDocument(QStringLiteral("02_02"), QString());
    QCOMPARE(seen, QStringLiteral("02_02|new"));

    DialogService::queueDialog([&seen](QDialog *dialog) {
        auto *form = qobject_cast<TCustfrm *>(dialog);
        seen = form->findChild<QLineEdit *>(QStringLiteral("b_name"))->text() + u'|' + form->recordObject()->Mode;
        dialog->reject();
    });
    // EditDocument is given just the number; the name in the form shows that the right record was
    // loaded, and the mode has to be mod.
    record.EditDocument(QStringLiteral("C003"));
    QCOMPARE(seen, QStringLiteral("东京丸山商事|mod"));

    record.ShowIdentity();
    QCOMPARE(shownTexts().last(), QStringLiteral("in object_customer"));
}

void tst_CustomerForm::mailAndWebDoubleClicks()
{
    QList<QUrl> opened;
    // Replaces the opener for the length of the clicks, so nothing is really opened and the
    // addresses can be compared afterwards. It holds a reference to a local list and is removed
    // before that list ends.
    Vel::UrlOpener::setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    QTest::mouseDClick(edit(form.get(), QStringLiteral("B_Email")), Qt::LeftButton);
    QTest::mouseDClick(edit(form.get(), QStringLiteral("b_www")), Qt::LeftButton);
    // A file address must not be opened from the web field. Of the five double clicks and edits,
    // this one leaves no entry in the list, while the emptied mail field still yields a bare
    // mailto:.
    edit(form.get(), QStringLiteral("b_www"))->setText(QStringLiteral("file:///etc/passwd"));
    QTest::mouseDClick(edit(form.get(), QStringLiteral("b_www")), Qt::LeftButton);
    edit(form.get(), QStringLiteral("B_Email"))->clear();
    QTest::mouseDClick(edit(form.get(), QStringLiteral("B_Email")), Qt::LeftButton);
    Vel::UrlOpener::setOpener({});

    QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("mailto:sales@hualian-trade.cn")),
                                  QUrl(QStringLiteral("http://www.hualian-trade.cn")),
                                  QUrl(QStringLiteral("mailto:"))}));
    // The two edits above changed the form, so closing asks and needs an answer.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    DialogService::takeShown();
}

void tst_CustomerForm::categoryButtonAndF7ChooseCategory()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    auto *category = form->findChild<Vel::ClickEdit *>(QStringLiteral("b_cateid"));
    // Picks the entry whose stored key is 02 and accepts the dialog. The key is kept as user data
    // of the tree item and compared instead of the visible caption; the search covers only the
    // direct children of the first root.
    const auto chooseForeign = [](QDialog *dialog) {
        auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("categories"));
        QTreeWidgetItem *root = tree->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->data(0, Qt::UserRole).toString() == QLatin1String("02"))
                tree->setCurrentItem(root->child(i));
        }
        dialog->accept();
    };

    // First the dialog is dismissed, which must leave both text and change state alone; then a
    // category is accepted, which must alter both. In the other order the unmodified state could
    // no longer be checked.
    DialogService::queueDialog([](QDialog *dialog) { dialog->reject(); });
    category->button()->click();
    QCOMPARE(category->text(), QStringLiteral("01"));
    QVERIFY(!form->isModified());

    DialogService::queueDialog(chooseForeign);
    category->button()->click();
    QCOMPARE(category->text(), QStringLiteral("02"));
    QVERIFY(form->isModified());
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("TKindFrm"), QStringLiteral("TKindFrm")}));

    // F3 offers common values, never categories; F7 fires the button.
    QApplication::setActiveWindow(form.get());
    // Qt gives a widget the keyboard focus only while its window is active, hence the activation
    // just before.
    category->setFocus();
    QTest::keyClick(category, Qt::Key_F3);
    QCOMPARE(shownTexts(), QStringList());
    DialogService::queueDialog([](QDialog *dialog) { dialog->reject(); });
    QTest::keyClick(category, Qt::Key_F7);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TKindFrm")});

    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
}

// A common-value list closed without a pick changes nothing.
void tst_CustomerForm::cancelledPickChangesNothing()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    auto *country = form->findChild<Vel::ClickEdit *>(QStringLiteral("b_country"));
    // Nothing is queued for the two dialogs, one from the button and one from F3; they come back
    // without a choice. Each is listed as TSelectFrm, and the country has to stay as it was.
    country->button()->click();
    QTest::keyClick(country, Qt::Key_F3);
    QCOMPARE(country->text(), QStringLiteral("中国"));
    QVERIFY(!form->isModified());
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("TSelectFrm"), QStringLiteral("TSelectFrm")}));
    QVERIFY(form->close());
}

// customerform.png lands in the test's output folder (its working directory).
void tst_CustomerForm::screenshotIsNotBlank()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("C001"));
    form->resize(820, 420);
    const QImage image = form->grab().toImage();
    QVERIFY(image.save(QDir::current().filePath(QStringLiteral("customerform.png"))));
    // Takes a point two pixels in from the lower right corner as the background colour, so the
    // measure does not depend on a fixed colour.
    const QRgb background = image.pixel(image.width() - 2, image.height() - 2);
    int inked = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            inked += image.pixel(x, y) != background;
    }
    // The loops look at every second pixel in both directions, a quarter of the image, but the
    // limit is one percent of the whole. With 820 by 420 pixels that is more than 3444 differing
    // points out of 86100 looked at.
    QVERIFY2(inked > image.width() * image.height() / 100, "the form draws almost nothing");
    QVERIFY(form->close());
}

// Supplies main() for this test program. The class with Q_OBJECT is defined in a source file, so
// the moc output is included at the end, after the class it needs to know.
QTEST_MAIN(tst_CustomerForm)
#include "tst_customerform.moc"
