#include <tests/support/FormTestSupport.h>
#include <tests/support/LoginScript.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <TMainFrm.h>

#include <masterdata/TUserfrm.h>
#include <trade/quotaline/TQuotefrm.h>
#include <views/listvane/Listvane.h>

#include <framework/TDMObj.h>

#include <platform/Session.h>

#include <QApplication>
#include <QMdiArea>
#include <QToolButton>

using namespace FormTest;
using Vel::DialogService;

namespace {

const QString demoQuote = QStringLiteral("BJ202611-0001");

} // namespace

// Rights as a user meets them, on the demo accounts: set in the user form,
// taken from the login, obeyed by the menu, the list windows and the forms.
class tst_Rights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readOnlyClerkReadsButCannotChangeQuotations();
    void disabledModuleIsClosedOnEveryPath();

private:
    std::unique_ptr<TMainFrm> firstLogin(const QString &user);
    std::unique_ptr<TQuotefrm> openQuote(const QString &mode, const QString &id = {});

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<QObject> m_owner;
};

void tst_Rights::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_Rights::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_sql = std::make_unique<SqlFixture>(*m_db);
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    DialogService::reset();
}

void tst_Rights::cleanup()
{
    QCOMPARE(DialogService::pendingSteps(), 0);
    Vel::Session::instance().clear();
    m_owner.reset();
    m_sql.reset();
    m_db.reset();
}

// An account without a password sets one at its first login.
std::unique_ptr<TMainFrm> tst_Rights::firstLogin(const QString &user)
{
    LoginScript::firstLogin(user, QStringLiteral("pw-") + user);
    auto frame = std::make_unique<TMainFrm>();
    DialogService::takeShown();
    return frame;
}

std::unique_ptr<TQuotefrm> tst_Rights::openQuote(const QString &mode, const QString &id)
{
    std::unique_ptr<TQuotefrm> form(TRecordForm::CreateForRecord<TQuotefrm>(nullptr, mode, id, QStringLiteral("#")));
    form->show();
    return form;
}

// The administrator creates a clerk who may only read quotations; the clerk
// logs in, sets a password, and can read but not change them.
void tst_Rights::readOnlyClerkReadsButCannotChangeQuotations()
{
    const auto admin = firstLogin(QStringLiteral("admin"));
    QCOMPARE(Vel::Session::instance().userId(), QStringLiteral("admin"));
    {
        std::unique_ptr<TUserfrm> form(
            TMasterForm::CreateForRecord<TUserfrm>(nullptr, QStringLiteral("new"), QString(), QStringLiteral("02")));
        form->show();
        edit(form.get(), QStringLiteral("b_id"))->setText(QStringLiteral("clerk1"));
        edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("新业务员"));
        Vel::TreeList *rights = grid(form.get(), QStringLiteral("dxTreeList1"));
        bool found = false;
        for (int row = 0; row < rights->rowCount(); ++row) {
            if (rights->cell(row, QStringLiteral("moduleid")) == u"wx_quote") {
                rights->setCell(row, QStringLiteral("qx_level"), QStringLiteral("只读"));
                found = true;
            }
        }
        QVERIFY(found);
        QVERIFY(form->saveRecord());
        QVERIFY(form->close());
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    }

    const auto clerk = firstLogin(QStringLiteral("clerk1"));
    QCOMPARE(Vel::Session::instance().userId(), QStringLiteral("clerk1"));
    QVERIFY(!m_sql->value(QStringLiteral("select b_password from b_user where b_id='clerk1'")).toString().isEmpty());
    QVERIFY(clerk->findChild<QAction *>(QStringLiteral("WX_Quote"))->isEnabled());

    const auto stored = openQuote(QStringLiteral("mod"), demoQuote);
    QCOMPARE(text(stored.get(), QStringLiteral("Payment")), QStringLiteral("T/T"));
    QVERIFY(stored->isReadOnly());
    QVERIFY(!stored->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->isEnabled());
    edit(stored.get(), QStringLiteral("Payment"))->setText(QStringLiteral("改过"));
    QVERIFY(!stored->saveRecord());
    QVERIFY(stored->close());
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(m_sql->value(QStringLiteral("select Payment from WX_Quote where B_ID=:b"), {demoQuote}).toString(),
             QStringLiteral("T/T"));

    // The clerk's other modules stay fully usable.
    const auto customers = m_sql->value(QStringLiteral("select qx_level from b_user_qx where userid='clerk1'"
                                                       " and moduleid='b_customer'"));
    QCOMPARE(customers.toString(), QStringLiteral("完全"));
}

// zhao may not see customers: the menu command is off, and the list cannot
// be opened another way either.
void tst_Rights::disabledModuleIsClosedOnEveryPath()
{
    const auto frame = firstLogin(QStringLiteral("zhao"));
    QVERIFY(!frame->findChild<QAction *>(QStringLiteral("b_customer"))->isEnabled());
    QVERIFY(!frame->findChild<QAction *>(QStringLiteral("b_user"))->isEnabled());
    QVERIFY(frame->findChild<QAction *>(QStringLiteral("b_supply"))->isEnabled());
    QVERIFY(frame->findChild<QAction *>(QStringLiteral("WX_Quote"))->isEnabled());

    ShowViewFrm(qApp, QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"), QStringLiteral("客户资料一览表"));
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 0);
    const QStringList shown = shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("客户资料")) && shown.first().contains(QStringLiteral("禁用")),
             qPrintable(shown.first()));

    ShowViewFrm(qApp, QStringLiteral("b_supply"), QStringLiteral("b_supply_bmfl"), QStringLiteral("供应商资料一览表"));
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(shownTexts(), QStringList());
}

QTEST_MAIN(tst_Rights)
#include "tst_rights.moc"
