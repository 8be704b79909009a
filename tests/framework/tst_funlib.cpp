/*
 * Checks loose number parsing, the current user, user rights, module lookup and the fitting of an
 * MDI child, using a real test database. The database and one rights row are made once for the
 * whole run. Qt Test then calls init and cleanup around each test function and each data row, so
 * each case gets its own data module. That module hangs on m_owner and is reached through the
 * global DMObj, which is why dropping the owner is enough to take the lookups away. The logged-in
 * user lives in the Session singleton and has to be cleared between cases.
 */
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/KV_FunLib.h>
#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>
#include <platform/windows/MdiWorkspace.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace KV_FunLib;

class tst_FunLib : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void looseNumbers_data();
    void looseNumbers();
    void currentUserComesFromTheSession();
    void userRight_data();
    void userRight();
    void moduleId_data();
    void moduleId();
    void withoutDataModuleLookupsFail();
    void fitActiveMdiChild();

private:
    // Members are destroyed in reverse order: the owner goes first, then the database, and the
    // isolation last. Keep the declarations in this order.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
};

void tst_FunLib::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_db->makeCurrent();
    // This owner lives only as long as the function, so its data module is gone before init
    // creates the next one. The inserted row stays in the database.
    QObject owner;
    Vel::SqlQuery &q = *CreateDataModule(&owner)->q_tmp;
    // The single rights row that userRight_data builds on: user "clerk", module "WX_Quote". A
    // second row for clerk or admin could break the cases that expect an empty right.
    q.setSql(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level) "
                            "values (:f, 1, :u, :m, :l)"));
    q.paramByName(QStringLiteral("f")).setString(QStringLiteral("clerk"));
    q.paramByName(QStringLiteral("u")).setString(QStringLiteral("clerk"));
    q.paramByName(QStringLiteral("m")).setString(QStringLiteral("WX_Quote"));
    q.paramByName(QStringLiteral("l")).setString(QStringLiteral("只读"));
    q.execSql();
}

void tst_FunLib::init()
{
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
}

void tst_FunLib::cleanup()
{
    m_owner.reset();
    // The session outlives the test object's members. A user left here would break the next case
    // that expects nobody to be logged in.
    Vel::Session::instance().clear();
}

void tst_FunLib::looseNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("number");
    // Empty text counts as zero, not as an error. "letters only" gives the same result, since no
    // usable character remains.
    QTest::newRow("empty") << "" << true << 0.0;
    QTest::newRow("thousands separator") << "1,234.50" << true << 1234.5;
    QTest::newRow("unit and blanks") << " 12 kg" << true << 12.0;
    QTest::newRow("currency sign") << "￥-3.5元" << true << -3.5;
    QTest::newRow("letters only") << "abc" << true << 0.0;
    // The minus survives the filtering but has no digit, so the text is refused instead of read as
    // 0.
    QTest::newRow("lone minus") << "-" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("minus inside") << "12-3" << false << 0.0;
    QTest::newRow("point first") << ".5" << true << 0.5;
    // The expected literal is rounded to the nearest double as well, so both sides lose the same
    // digits.
    QTest::newRow("digits beyond a double's precision") << "12345678901234567890" << true << 12345678901234567890.0;
}

void tst_FunLib::looseNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, number);
    // The number column is not looked at when valid is false; 0.0 only fills the cell.
    if (valid)
        QCOMPARE(StrToFloatLoose(text), number);
    else
        QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, StrToFloatLoose(text));
}

void tst_FunLib::currentUserComesFromTheSession()
{
    // The file the shell writes is never taken as the user.
    Vel::IniFile global(Vel::AppPaths::programFile(QStringLiteral("global.ini")));
    global.writeString(QStringLiteral("global"), QStringLiteral("UserID"), QStringLiteral("admin"));
    // The file must really hold "admin" before the next check, or that check would prove nothing.
    QVERIFY(global.flush());
    // Without a session user the result is the literal "defalt", not an empty string.
    QCOMPARE(GetCurrentUserID(), QStringLiteral("defalt"));
    Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    QCOMPARE(GetCurrentUserID(), QStringLiteral("clerk"));
}

void tst_FunLib::userRight_data()
{
    QTest::addColumn<QString>("sessionUser");
    QTest::addColumn<QString>("argumentUser");
    QTest::addColumn<QString>("moduleId");
    QTest::addColumn<QString>("right");
    QTest::newRow("row of the session user") << "clerk" << "clerk" << "WX_Quote" << "只读";
    QTest::newRow("module in other case") << "clerk" << "clerk" << "wx_quote" << "只读";
    // The session user is clerk and the argument admin, yet clerk's right comes back: the first
    // argument does not choose the user.
    QTest::newRow("argument is not the user") << "clerk" << "admin" << "WX_Quote" << "只读";
    QTest::newRow("no row for the module") << "clerk" << "clerk" << "CG_Stock" << "";
    QTest::newRow("no row for the user") << "admin" << "clerk" << "WX_Quote" << "";
    // The argument names a user who has a row, but with an empty session user the right is still
    // empty.
    QTest::newRow("nobody logged in") << "" << "clerk" << "WX_Quote" << "";
}

void tst_FunLib::userRight()
{
    QFETCH(QString, sessionUser);
    QFETCH(QString, argumentUser);
    QFETCH(QString, moduleId);
    QFETCH(QString, right);
    Vel::Session::instance().setUserId(sessionUser);
    QCOMPARE(GetUserRight(argumentUser, moduleId), right);
}

void tst_FunLib::moduleId_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("id");
    QTest::newRow("listed") << "b_user" << "b_user";
    // The lookup ignores case and returns the listed spelling, so "B_User" gives "b_user".
    QTest::newRow("other case") << "B_User" << "b_user";
    QTest::newRow("not listed") << "b_nothing" << "";
}

void tst_FunLib::moduleId()
{
    QFETCH(QString, table);
    QFETCH(QString, id);
    QCOMPARE(GetModuleID(table), id);
}

void tst_FunLib::withoutDataModuleLookupsFail()
{
    // Destroying the owner destroys the data module, and DMObj turns null by itself. The second
    // reset in cleanup then finds nothing to do.
    m_owner.reset();
    QVERIFY(DMObj.isNull());
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, GetModuleID(QStringLiteral("b_user")));
}

void tst_FunLib::fitActiveMdiChild()
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    // FitActiveMDIChild takes no argument; the area it works on is the one registered here.
    Vel::MdiWorkspace::setArea(area);
    main.resize(800, 600);
    main.show();
    QWidget *content = new QWidget;
    QMdiSubWindow *child = area->addSubWindow(content);
    // A start position and size unlike the expected ones, so the final comparison cannot pass
    // without the call.
    child->setGeometry(50, 40, 200, 100);
    child->show();
    area->setActiveSubWindow(child);

    FitActiveMDIChild();
    const QSize client = area->viewport()->size();
    // The child lands at the origin, five pixels smaller than the viewport each way: an 800x600
    // viewport would give 795x595.
    QCOMPARE(child->geometry(), QRect(0, 0, client.width() - 5, client.height() - 5));
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(tst_FunLib)
#include "tst_funlib.moc"
