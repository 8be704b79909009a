/*
 * Checks the form for business partners together with its grid of contacts: loading, change
 * tracking, saving, the report queries and deletion. A test opens a partner with open(), changes
 * fields by object name or the grid by cell and context menu, and then compares the dialogs shown
 * with the rows that value() reads from the tables. Answers for dialogs are queued before the
 * action that needs them, and cleanup() fails a test in which one was not used.
 */
#include <tests/support/FormTestSupport.h>

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/TOtherCompanyFrm.h>
#include <masterdata/TRecordObject_othercompany.h>

#include <framework/data/TDMObj.h>

#include <platform/sql/SqlQuery.h>
#include <platform/system/UrlOpener.h>

using namespace FormTest;
using Vel::DialogService;

namespace {

class ReportProbe : public TOtherCompanyFrm
{
public:
    using TOtherCompanyFrm::TOtherCompanyFrm;
    using TOtherCompanyFrm::prepareReport;
};

} // namespace

class tst_OtherCompanyForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsPartnerWithContacts();
    void everyChangeAsksBeforeClose_data();
    void everyChangeAsksBeforeClose();
    void contactMenuHasNoLayoutItem();
    void helpCodeTypedThenRewrittenByName();
    void webDoubleClickDoesNothing();
    void newPartnerWithContacts();
    void previewHandsNoStaleQuery();
    void deleteRemovesContacts();

private:
    std::unique_ptr<TOtherCompanyFrm> open(const QString &mode, const QString &id);
    QVariant value(const QString &sql, const QVariantList &params = {});

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
};

void tst_OtherCompanyForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

// Called before each test function and each data row. The data module is created only after the
// new database has been made current.
void tst_OtherCompanyForm::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    DialogService::reset();
}

// A leftover answer fails the test here. The owner of the data module is released while the
// database still exists.
void tst_OtherCompanyForm::cleanup()
{
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_owner.reset();
    m_db.reset();
}

// The caller owns the form, which has no parent. With mode "new" the id is passed empty and the
// form fills in its own.
std::unique_ptr<TOtherCompanyFrm> tst_OtherCompanyForm::open(const QString &mode, const QString &id)
{
    std::unique_ptr<TOtherCompanyFrm> form(
        TMasterForm::CreateForRecord<TOtherCompanyFrm>(nullptr, mode, id, QStringLiteral("01")));
    form->show();
    return form;
}

QVariant tst_OtherCompanyForm::value(const QString &sql, const QVariantList &params)
{
    return SqlFixture(*m_db).value(sql, params);
}

void tst_OtherCompanyForm::loadsPartnerWithContacts()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("WL00001"));
    QCOMPARE(form->windowTitle(), QStringLiteral("往来单位"));
    QCOMPARE(text(form.get(), QStringLiteral("b_name")), QStringLiteral("上海远洋国际货运代理有限公司"));
    Vel::TreeList *contacts = grid(form.get(), QStringLiteral("dxTreeList1"));
    QCOMPARE(contacts->rowCount(), 2);
    QCOMPARE(contacts->cell(1, QStringLiteral("ct_name")), QStringLiteral("马丽"));
    QVERIFY(contacts->columnByName(QStringLiteral("ct_ismain"))->isVisible());
    // The column holds the id of the partner a contact belongs to, so it is in the grid but hidden
    // from the user.
    QVERIFY(!contacts->columnByName(QStringLiteral("father"))->isVisible());
    QVERIFY(!edit(form.get(), QStringLiteral("b_helpcode"))->isReadOnly());
    // Object names are matched with regard to case, so this rules out a widget of exactly this
    // spelling only.
    QVERIFY(!form->findChild<QWidget *>(QStringLiteral("B_Email")));
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_OtherCompanyForm::everyChangeAsksBeforeClose_data()
{
    // The text selects the kind of change: a name starting with b is a line edit, "cell" is an
    // edit in the grid, and anything else is the caption of a menu item.
    QTest::addColumn<QString>("change");
    QTest::newRow("edit") << "b_addr";
    QTest::newRow("help code") << "b_helpcode";
    QTest::newRow("contact cell (mended: raises the flag too)") << "cell";
    QTest::newRow("新增记录") << "新增记录";
    QTest::newRow("插入记录") << "插入记录";
    QTest::newRow("下移") << "下移";
}

void tst_OtherCompanyForm::everyChangeAsksBeforeClose()
{
    QFETCH(QString, change);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("WL00001"));
    Vel::TreeList *contacts = grid(form.get(), QStringLiteral("dxTreeList1"));
    // The first of two contacts, so that moving it down has a row to change places with.
    contacts->setFocusedRow(0);
    if (change.startsWith(u'b')) {
        edit(form.get(), change)->insert(QStringLiteral("改"));
    } else if (change == QLatin1String("cell")) {
        // Plays a user's edit in two steps: the value goes into the cell, then the signal edited
        // is emitted by hand, as setCell is called from code.
        contacts->setCell(0, QStringLiteral("ct_phone"), QStringLiteral("021-1"));
        emit contacts->edited(0, contacts->columnByName(QStringLiteral("ct_phone")));
    } else {
        QVERIFY(triggerMenu(contacts, change));
    }
    QVERIFY(form->isModified());
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("数据已改变，是否保存!")});
    // No must discard the change, so the first contact still has its stored phone number,
    // whichever row ran.
    QCOMPARE(value(QStringLiteral("select ct_phone from b_othercompany_contact where father='WL00001' and serial_number=1"))
                 .toString(),
             QStringLiteral("021-63581234"));
}

void tst_OtherCompanyForm::contactMenuHasNoLayoutItem()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("WL00001"));
    QStringList items;
    // The comparison covers the order of the menu items as well as their captions.
    for (QAction *action : grid(form.get(), QStringLiteral("dxTreeList1"))->popupMenu()->actions())
        items << action->text();
    QCOMPARE(items, (QStringList{QStringLiteral("新增记录"), QStringLiteral("删除记录"), QStringLiteral("插入记录"),
                                 QStringLiteral("上移"), QStringLiteral("下移")}));
    QVERIFY(form->close());
}

void tst_OtherCompanyForm::helpCodeTypedThenRewrittenByName()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("WL00002"));
    // A help code typed by hand survives its own save; only a later change of the name replaces
    // it.
    edit(form.get(), QStringLiteral("b_helpcode"))->setText(QStringLiteral("SD"));
    QVERIFY(form->saveRecord());
    QCOMPARE(value(QStringLiteral("select b_helpcode from b_othercompany where b_id='WL00002'")).toString(), QStringLiteral("SD"));
    // The new code takes the initial of the reading of each character: ning, bo, shun, da, wu, liu
    // give nbsdwl. This change comes after the save, so closing asks.
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("宁波顺达物流"));
    QCOMPARE(text(form.get(), QStringLiteral("b_helpcode")), QStringLiteral("nbsdwl"));
    DialogService::takeShown();
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    DialogService::takeShown();
}

void tst_OtherCompanyForm::webDoubleClickDoesNothing()
{
    QList<QUrl> opened;
    // Replaces the opener for the whole program, so that no browser starts and an opened address
    // would land in the list. The lambda refers to a local variable.
    Vel::UrlOpener::setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    const auto form = open(QStringLiteral("mod"), QStringLiteral("WL00001"));
    QTest::mouseDClick(edit(form.get(), QStringLiteral("b_www")), Qt::LeftButton);
    // Removed before the check, because a failing QCOMPARE returns at once and would leave an
    // opener that refers to a list no longer there.
    Vel::UrlOpener::setOpener({});
    QCOMPARE(opened, QList<QUrl>());
    QVERIFY(form->close());
}

void tst_OtherCompanyForm::newPartnerWithContacts()
{
    const auto form = open(QStringLiteral("new"), QString());
    // The id is there as soon as the form opens, and the contacts are stored with it as their
    // father.
    QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("WL00006"));
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("青岛港湾货代"));
    Vel::TreeList *contacts = grid(form.get(), QStringLiteral("dxTreeList1"));
    QVERIFY(triggerMenu(contacts, QStringLiteral("新增记录")));
    contacts->setCell(0, QStringLiteral("ct_name"), QStringLiteral("丁一"));
    contacts->setCell(0, QStringLiteral("ct_ismain"), QStringLiteral("1"));
    // The second new row comes after the first. On saving, serial_number counts from 1, so grid
    // rows 0 and 1 are stored as 1 and 2.
    QVERIFY(triggerMenu(contacts, QStringLiteral("新增记录")));
    contacts->setCell(1, QStringLiteral("ct_name"), QStringLiteral("丁二"));
    QVERIFY(form->saveRecord());
    const QVariantList id{QStringLiteral("WL00006")};
    QCOMPARE(value(QStringLiteral("select count(*) from b_othercompany_contact where father=:id"), id).toInt(), 2);
    QCOMPARE(value(QStringLiteral("select ct_ismain from b_othercompany_contact where father=:id and serial_number=1"), id)
                 .toString(),
             QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("select ct_name from b_othercompany_contact where father=:id and serial_number=2"), id)
                 .toString(),
             QStringLiteral("丁二"));
    DialogService::takeShown();
    QVERIFY(form->close());
}

// Master and contacts; the third data set is the contacts again, never
// whatever the data module ran last.
void tst_OtherCompanyForm::previewHandsNoStaleQuery()
{
    std::unique_ptr<ReportProbe> form(TMasterForm::CreateForRecord<ReportProbe>(nullptr, QStringLiteral("mod"),
                                                                                QStringLiteral("WL00001"), QStringLiteral("#")));
    TDMObj *dm = form->dataModule();
    // Plants another statement in the shared query first. If the report took its third data set
    // from there, the comparison with the contacts query would fail.
    dm->q_tmp->setSql(QStringLiteral("select 1"));
    const auto queries = form->prepareReport(QStringLiteral("WL00001"));
    QCOMPARE(queries.master->sql(), QStringLiteral("select * from b_othercompany where b_id=:b_id"));
    QCOMPARE(queries.detail->sql(),
             QStringLiteral("SELECT * from b_othercompany_contact where Father=:Father order by serial_number"));
    QCOMPARE(queries.sheet, queries.detail);
    // The statement alone is not enough: the parameter must already hold the partner's id.
    QCOMPARE(queries.detail->paramByName(QStringLiteral("Father")).value().toString(), QStringLiteral("WL00001"));
}

void tst_OtherCompanyForm::deleteRemovesContacts()
{
    TRecordObject_othercompany record;
    record.DeleteDocument(QStringLiteral("WL00001"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from b_othercompany where b_id='WL00001'")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from b_othercompany_contact where father='WL00001'")).toInt(), 0);
    // Only this partner's two contacts are gone; the four of other partners stay.
    QCOMPARE(value(QStringLiteral("select count(*) from b_othercompany_contact")).toInt(), 4);
    // The deletion of partner and contacts together writes a single log row.
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log")).toInt(), 1);
    record.ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_othercompany")});
}

// The generated main() creates the QApplication and runs the slots of the class.
QTEST_MAIN(tst_OtherCompanyForm)
#include "tst_othercompanyform.moc"
