/*
 * Drives the supplier form through opening, editing, copying, saving and closing, and the supplier
 * record object through deletion, then checks the stored rows by SQL. Each test starts with its
 * own database and a data module owned by a plain QObject, which stands in for the application
 * window. Most tests open a shown form through one helper, change it by its controls or grid
 * menus, and compare the collected messages. Answers to questions are queued before the action
 * that asks them, and cleanup fails if one was not used.
 */
#include <tests/support/FormTestSupport.h>

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/TRecordObject_Supply.h>
#include <masterdata/TSupplyfrm.h>

#include <framework/data/TDMObj.h>

#include <platform/widgets/ClickEdit.h>

#include <QPlainTextEdit>

using namespace FormTest;
using Vel::DialogService;

class tst_SupplierForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensNewAndStoredSupplier_data();
    void opensNewAndStoredSupplier();
    void everyChangeAsksBeforeClose_data();
    void everyChangeAsksBeforeClose();
    void newSupplierWithContactAndBank();
    void copyInsertsContactsAndBanks();
    void noGridStoresItsLayout();
    void deleteRemovesContactsAndBanks();
    void identity();

private:
    // The default category # is what tests pass for stored suppliers; a new one is given a real
    // category such as 02.
    std::unique_ptr<TSupplyfrm> open(const QString &mode, const QString &id, const QString &category = QStringLiteral("#"));
    QVariant value(const QString &sql, const QVariantList &params = {});

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    // Owns the data module. Declared after the database so that it is destroyed first, the same
    // order cleanup uses.
    std::unique_ptr<QObject> m_owner;
};

void tst_SupplierForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_SupplierForm::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_owner = std::make_unique<QObject>();
    // Comes after makeCurrent, so that the module is created while the test's database is the
    // current one.
    CreateDataModule(m_owner.get());
    DialogService::reset();
}

void tst_SupplierForm::cleanup()
{
    // An answer left in the queue means the expected question was never asked.
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_owner.reset();
    m_db.reset();
}

// The form has no parent, so the returned pointer is its only owner and it is destroyed when the
// test leaves its scope.
std::unique_ptr<TSupplyfrm> tst_SupplierForm::open(const QString &mode, const QString &id, const QString &category)
{
    std::unique_ptr<TSupplyfrm> form(TMasterForm::CreateForRecord<TSupplyfrm>(nullptr, mode, id, category));
    form->show();
    return form;
}

// Values in params are bound to the named placeholders, as in b_id=:id with a list of one entry.
// Without params the statement must be complete.
QVariant tst_SupplierForm::value(const QString &sql, const QVariantList &params)
{
    return SqlFixture(*m_db).value(sql, params);
}

void tst_SupplierForm::opensNewAndStoredSupplier_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("contacts");
    QTest::addColumn<int>("banks");
    // The numbering rule of b_supply gives the next number after the demo rows.
    QTest::newRow("new") << "new" << "GYS00009" << "" << "02" << 0 << 0;
    // The stored category is 01_01 although the test passes 02 for both rows, so for an existing
    // supplier the record must win over the argument.
    QTest::newRow("stored") << "mod" << "GYS00001" << "绍兴华纺针织有限公司" << "01_01" << 2 << 2;
}

void tst_SupplierForm::opensNewAndStoredSupplier()
{
    QFETCH(QString, mode);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(int, contacts);
    QFETCH(int, banks);
    // The expected key also tells the rows apart: GYS00009 is opened with an empty id, and the
    // form has to come up with that number itself.
    const auto form = open(mode, key == QLatin1String("GYS00009") ? QString() : key, QStringLiteral("02"));
    QCOMPARE(form->windowTitle(), QStringLiteral("供应商"));
    QCOMPARE(text(form.get(), QStringLiteral("b_id")), key);
    QCOMPARE(text(form.get(), QStringLiteral("b_name")), name);
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), category);
    QCOMPARE(grid(form.get(), QStringLiteral("dxTreeList1"))->rowCount(), contacts);
    QCOMPARE(grid(form.get(), QStringLiteral("dxTreeList2"))->rowCount(), banks);
    // The key can be typed only while the supplier is new. The help code is read-only in both
    // modes.
    QCOMPARE(edit(form.get(), QStringLiteral("b_id"))->isReadOnly(), mode == QLatin1String("mod"));
    QVERIFY(edit(form.get(), QStringLiteral("b_helpcode"))->isReadOnly());
    // Filling the controls on opening must not count as a change, or closing would ask a question
    // that has no answer queued.
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_SupplierForm::everyChangeAsksBeforeClose_data()
{
    // Holds a control name, the word cell, or the caption of a bank menu command.
    // everyChangeAsksBeforeClose tells them apart by spelling.
    QTest::addColumn<QString>("change");
    QTest::newRow("main contact (mended: raises the flag too)") << "b_linkman";
    QTest::newRow("pick edit") << "b_town";
    QTest::newRow("web") << "b_www";
    QTest::newRow("memo") << "B_Memo";
    QTest::newRow("contact cell") << "cell";
    QTest::newRow("bank 新增记录") << "新增记录";
    QTest::newRow("bank 删除记录") << "删除记录";
}

void tst_SupplierForm::everyChangeAsksBeforeClose()
{
    QFETCH(QString, change);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("GYS00001"));
    Vel::TreeList *contacts = grid(form.get(), QStringLiteral("dxTreeList1"));
    Vel::TreeList *banks = grid(form.get(), QStringLiteral("dxTreeList2"));
    // The menu commands work on the focused row, and 删除记录 needs one to delete.
    banks->setFocusedRow(0);
    // Must be tested before the prefix check is relied on: the memo is no line edit, and its
    // capital B does not match the case-sensitive u'b'. Names in small b go to edit(), and what is
    // left after cell is taken as a menu caption.
    if (change == QLatin1String("B_Memo")) {
        form->findChild<QPlainTextEdit *>(QStringLiteral("B_Memo"))->appendPlainText(QStringLiteral("x"));
    } else if (change.startsWith(u'b')) {
        edit(form.get(), change)->insert(QStringLiteral("改"));
    } else if (change == QLatin1String("cell")) {
        contacts->setCell(0, QStringLiteral("ct_phone"), QStringLiteral("0575-1"));
        // The signal is emitted by hand once the cell holds its new value, in place of a user
        // finishing an edit.
        emit contacts->edited(0, contacts->columnByName(QStringLiteral("ct_phone")));
    } else {
        QVERIFY(triggerMenu(banks, change));
    }
    QVERIFY(form->isModified());

    // Queued first because the question appears inside close() and needs its answer there.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("数据已改变，是否保存!")});
    // Answering No must leave the database as it was: the contact keeps its old name, and the bank
    // count stays 2 where a stored new row would give 3 and a stored deletion 1.
    QCOMPARE(value(QStringLiteral("select b_linkman from b_supply where b_id='GYS00001'")).toString(), QStringLiteral("周建国"));
    QCOMPARE(value(QStringLiteral("select count(*) from b_supply_bank where father_bank='GYS00001'")).toInt(), 2);
}

// Contacts are linked by father, bank accounts by father_bank and numbered
// 1..n by number_bank, whatever the cells held.
void tst_SupplierForm::newSupplierWithContactAndBank()
{
    const auto form = open(QStringLiteral("new"), QString(), QStringLiteral("02"));
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("义乌新星工艺品厂"));
    // The help code follows from the name without being typed, by the first pinyin letter of each
    // character: 义乌新星工艺品厂 is yi wu xin xing gong yi pin chang, hence ywxxgypc.
    QCOMPARE(text(form.get(), QStringLiteral("b_helpcode")), QStringLiteral("ywxxgypc"));
    Vel::TreeList *contacts = grid(form.get(), QStringLiteral("dxTreeList1"));
    QVERIFY(triggerMenu(contacts, QStringLiteral("新增记录")));
    contacts->setCell(0, QStringLiteral("ct_name"), QStringLiteral("何强"));
    // A wrong link on purpose. Saving has to replace it with the supplier's key, otherwise the
    // contact query below finds nothing.
    contacts->setCell(0, QStringLiteral("father"), QStringLiteral("someone else"));
    Vel::TreeList *banks = grid(form.get(), QStringLiteral("dxTreeList2"));
    QVERIFY(triggerMenu(banks, QStringLiteral("新增记录")));
    QVERIFY(triggerMenu(banks, QStringLiteral("新增记录")));
    banks->setCell(0, QStringLiteral("bank_name"), QStringLiteral("义乌农商银行"));
    banks->setCell(1, QStringLiteral("bank_name"), QStringLiteral("中国银行义乌支行"));
    // 上移 moves the focused row, so the second account is focused first. After the move 中国银行义乌支行
    // stands on top and must be stored as number 1, with 义乌农商银行 as number 2.
    banks->setFocusedRow(1);
    QVERIFY(triggerMenu(banks, QStringLiteral("上移")));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});

    // The number the form gave itself, since it was opened with an empty id.
    const QVariantList id{QStringLiteral("GYS00009")};
    QCOMPARE(value(QStringLiteral("select b_helpcode from b_supply where b_id=:id"), id).toString(), QStringLiteral("ywxxgypc"));
    QCOMPARE(value(QStringLiteral("select b_cateid from b_supply where b_id=:id"), id).toString(), QStringLiteral("02"));
    QCOMPARE(value(QStringLiteral("select ct_name from b_supply_contact where father=:id and serial_number=1"), id).toString(),
             QStringLiteral("何强"));
    QCOMPARE(value(QStringLiteral("select bank_name from b_supply_bank where father_bank=:id and number_bank=1"), id).toString(),
             QStringLiteral("中国银行义乌支行"));
    QCOMPARE(value(QStringLiteral("select bank_name from b_supply_bank where father_bank=:id and number_bank=2"), id).toString(),
             QStringLiteral("义乌农商银行"));
    QVERIFY(form->close());
}

void tst_SupplierForm::copyInsertsContactsAndBanks()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("GYS00001"));
    form->copyRecord();
    // The copy exists only in the form at this point: the suffix makes the key new, and the form
    // counts as modified until it is saved.
    QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("GYS00001复制"));
    QVERIFY(form->isModified());
    QVERIFY(form->saveRecord());
    const QVariantList copy{QStringLiteral("GYS00001复制")};
    QCOMPARE(value(QStringLiteral("select b_name from b_supply where b_id=:id"), copy).toString(), QStringLiteral("绍兴华纺针织有限公司"));
    QCOMPARE(value(QStringLiteral("select count(*) from b_supply_contact where father=:id"), copy).toInt(), 2);
    QCOMPARE(value(QStringLiteral("select count(*) from b_supply_bank where father_bank=:id"), copy).toInt(), 2);
    // The original must still have its two contacts, which shows that the detail rows were
    // inserted again under the new key and not moved to it.
    QCOMPARE(value(QStringLiteral("select count(*) from b_supply_contact where father='GYS00001'")).toInt(), 2);
    // The save message is not what this test is about, so the list is dropped. The close that
    // follows needs no answer because the form has just been saved.
    DialogService::takeShown();
    QVERIFY(form->close());
}

void tst_SupplierForm::noGridStoresItsLayout()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("GYS00001"));
    for (const QString &name : {QStringLiteral("dxTreeList1"), QStringLiteral("dxTreeList2")}) {
        Vel::TreeList *g = grid(form.get(), name);
        // A width chosen to be recognised: the query below searches the column table for exactly
        // 211.
        g->setColumnWidth(1, 211);
        QVERIFY(triggerMenu(g, QStringLiteral("保存设定")));
    }
    // The command must exist in the menu, yet show no message, store no width and leave the form
    // unmodified, so that closing asks nothing.
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(value(QStringLiteral("select count(*) from s_columnlib where col_width=211")).toInt(), 0);
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
}

void tst_SupplierForm::deleteRemovesContactsAndBanks()
{
    // Nothing may name it, or the delete is refused.
    SqlFixture(*m_db).exec(QStringLiteral("update b_materiel set b_mainsupplyid='GYS00004' where b_mainsupplyid='GYS00001'"));
    SqlFixture(*m_db).exec(QStringLiteral("delete from CG_Stock where SupplyID='GYS00001'"));
    // Used directly, without a form: deleting needs only the key.
    TRecordObject_Supply record;
    record.DeleteDocument(QStringLiteral("GYS00001"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from b_supply where b_id='GYS00001'")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from b_supply_contact where father='GYS00001'")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from b_supply_bank where father_bank='GYS00001'")).toInt(), 0);
    // The eight accounts of other suppliers remain, so the deletion was limited to this one's
    // rows.
    QCOMPARE(value(QStringLiteral("select count(*) from b_supply_bank")).toInt(), 8);
    // The deletion leaves a single log entry, not one for each table it clears.
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log")).toInt(), 1);
}

void tst_SupplierForm::identity()
{
    TRecordObject_Supply record;
    // The text names the supplier class, so it tells whether this class's own version of the
    // method ran.
    record.ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_Supply")});
}

QTEST_MAIN(tst_SupplierForm)
#include "tst_supplierform.moc"
