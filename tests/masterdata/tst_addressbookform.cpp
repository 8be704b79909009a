/*
 * Drives the address book card form with typed text, clicks, saves and closes, then compares its
 * widgets, the messages shown and the rows of b_addresslist with expected values. Qt Test runs
 * init() and cleanup() around each test function and data row, so each starts from a newly set up
 * database and data module. Cases get their form from open() and read stored values with value().
 * Answers must be queued in DialogService before the call that asks, and reading shownTexts()
 * empties the list, so a check covers the messages since the previous one.
 */
#include <tests/support/FormTestSupport.h>

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/TCompanyFrm.h>
#include <masterdata/TRecordObject_Company.h>

#include <framework/data/TDMObj.h>

#include <platform/sql/SqlQuery.h>
#include <platform/system/UrlOpener.h>

using namespace FormTest;
using Vel::DialogService;

namespace {

// The using-declarations make prepareReport callable from a test and pass the form's constructors
// on, so that CreateForRecord can build this subclass the way it builds the form itself.
class ReportProbe : public TCompanyFrm
{
public:
    using TCompanyFrm::prepareReport;
    using TCompanyFrm::TCompanyFrm;
};

const QString card = QStringLiteral("TX0002");

} // namespace

class tst_AddressBookForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsCard();
    void changesBeforeClose_data();
    void changesBeforeClose();
    void copyPutsThePrefixFirst();
    void newCardInCategory();
    void previewHandsTheCardThreeTimes();
    void deleteRemovesCard();

private:
    std::unique_ptr<TCompanyFrm> open(const QString &mode, const QString &id);
    QVariant value(const QString &sql, const QVariantList &params = {});

    // Declared in the order they are set up. C++ destroys members in reverse, so the owner of the
    // data module goes before the database, and the isolation goes last.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
};

void tst_AddressBookForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_AddressBookForm::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    DialogService::reset();
}

void tst_AddressBookForm::cleanup()
{
    // A step still queued means that an expected dialog did not appear, which fails the case even
    // when its own checks passed.
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_owner.reset();
    m_db.reset();
}

std::unique_ptr<TCompanyFrm> tst_AddressBookForm::open(const QString &mode, const QString &id)
{
    std::unique_ptr<TCompanyFrm> form(TMasterForm::CreateForRecord<TCompanyFrm>(nullptr, mode, id, QStringLiteral("03")));
    form->show();
    return form;
}

QVariant tst_AddressBookForm::value(const QString &sql, const QVariantList &params)
{
    return SqlFixture(*m_db).value(sql, params);
}

void tst_AddressBookForm::loadsCard()
{
    QList<QUrl> opened;
    // Collects the addresses instead of opening them. The lambda refers to the local list, so
    // setOpener({}) takes it out again before the list goes out of scope.
    Vel::UrlOpener::setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    const auto form = open(QStringLiteral("mod"), card);
    QCOMPARE(form->windowTitle(), QStringLiteral("企业通讯录"));
    // The mask holds both button flags, so the result is zero only when neither of them is set.
    QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(text(form.get(), QStringLiteral("b_name")), QStringLiteral("李娜"));
    QCOMPARE(text(form.get(), QStringLiteral("b_company")), QStringLiteral("上海远洋国际货运代理有限公司"));
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("03"));
    // Mail and web address are plain texts.
    QTest::mouseDClick(edit(form.get(), QStringLiteral("b_email")), Qt::LeftButton);
    QTest::mouseDClick(edit(form.get(), QStringLiteral("b_www")), Qt::LeftButton);
    Vel::UrlOpener::setOpener({});
    QCOMPARE(opened, QList<QUrl>());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_AddressBookForm::changesBeforeClose_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("category") << "b_cateid";
    QTest::newRow("typed phone (mended: a typed change is never lost unasked)") << "b_phone";
    QTest::newRow("typed home address") << "b_homeaddr";
}

void tst_AddressBookForm::changesBeforeClose()
{
    QFETCH(QString, field);
    const auto form = open(QStringLiteral("mod"), card);
    edit(form.get(), field)->setText(QStringLiteral("04"));
    QVERIFY(form->isModified());
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("数据已改变，是否保存!")});
    // The question was answered with No, so the count has to be 1: the row still has category 03
    // and its old phone number, not the typed 04.
    QCOMPARE(value(QStringLiteral("select count(*) from b_addresslist where b_id=:id and b_cateid='03' "
                                  "and b_phone='021-63581234'"),
                   {card})
                 .toInt(),
             1);
}

void tst_AddressBookForm::copyPutsThePrefixFirst()
{
    const auto form = open(QStringLiteral("mod"), card);
    form->copyRecord();
    QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("复制TX0002"));
    QVERIFY(!edit(form.get(), QStringLiteral("b_id"))->isReadOnly());
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    QCOMPARE(value(QStringLiteral("select b_name from b_addresslist where b_id='复制TX0002'")).toString(),
             QStringLiteral("李娜"));
    // Nine is the eight delivered cards plus the copy; deleteRemovesCard() starts from the same
    // eight and counts seven.
    QCOMPARE(value(QStringLiteral("select count(*) from b_addresslist")).toInt(), 9);
    QVERIFY(form->close());
}

void tst_AddressBookForm::newCardInCategory()
{
    const auto form = open(QStringLiteral("new"), QString());
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("03"));
    edit(form.get(), QStringLiteral("b_id"))->setText(QStringLiteral("TX0100"));
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("郑一"));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    // Saving twice updates the same card.
    edit(form.get(), QStringLiteral("b_mobile"))->setText(QStringLiteral("139"));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("更新成功!")});
    QCOMPARE(value(QStringLiteral("select b_mobile from b_addresslist where b_id='TX0100' and b_cateid='03'")).toString(),
             QStringLiteral("139"));
    QVERIFY(form->close());
}

void tst_AddressBookForm::previewHandsTheCardThreeTimes()
{
    std::unique_ptr<ReportProbe> form(
        TMasterForm::CreateForRecord<ReportProbe>(nullptr, QStringLiteral("mod"), card, QStringLiteral("#")));
    const auto queries = form->prepareReport(card);
    QCOMPARE(queries.master->sql(), QStringLiteral("select * from b_addresslist where b_id=:b_id"));
    // Compares the query handles, not their SQL texts: one and the same query has to fill all
    // three places of the report.
    QCOMPARE(queries.detail, queries.master);
    QCOMPARE(queries.sheet, queries.master);
}

void tst_AddressBookForm::deleteRemovesCard()
{
    TRecordObject_Company record;
    // No button is queued here, and the success text has to be the one message, so DeleteDocument
    // is expected to delete without asking first.
    record.DeleteDocument(card);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from b_addresslist")).toInt(), 7);
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log")).toInt(), 1);
    record.ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_Company")});
}

QTEST_MAIN(tst_AddressBookForm)
#include "tst_addressbookform.moc"
