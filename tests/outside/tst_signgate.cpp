/*
 * Tests signing in, setting and changing passwords, and switching off menu commands by right, all
 * against one test database. The dialogs are played by steps queued beforehand, which do_login and
 * do_modpass use up in order; the number of steps still pending tells how far a login went.
 * initTestCase gives admin a password that later tests sign in with, while tests that set or
 * change a password add accounts of their own. After a login the tests look at the returned id,
 * the session, the stored hash and the messages shown.
 */
#include <tests/support/LoginScript.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <outside/signgate/PasswordHash.h>
#include <outside/signgate/Signgate.h>

#include <platform/connection/ProgramConnection.h>
#include <platform/connection/SqlConnection.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using Vel::DialogService;

class tst_Signgate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstLoginSetsThePassword();
    void firstLoginRefusesBadNewPasswords_data();
    void firstLoginRefusesBadNewPasswords();
    void cancelledFirstPasswordReturnsToLogin();
    void login_data();
    void login();
    void threeFailuresEndTheLogin();
    void loginBorrowsTheProgramsConnection_data();
    void loginBorrowsTheProgramsConnection();
    void unknownAccountCostsWhatAKnownOneCosts();
    void changePassword_data();
    void changePassword();
    void disabledModulesLoseTheirMenuCommands();

private:
    QString storedHash(const QString &userId);
    // Adds an account without a password, so its next login is a first login.
    void addUser(const QString &userId);
    QStringList shownTexts();

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
};

void tst_Signgate::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_sql = std::make_unique<SqlFixture>(*m_db);
    m_db->makeCurrent();
    // The admin account comes without a password. This first login sets "admin-pw", which the
    // later tests rely on.
    LoginScript::firstLogin(QStringLiteral("admin"), QStringLiteral("admin-pw"));
    QCOMPARE(do_login(), QStringLiteral("admin"));
}

void tst_Signgate::init()
{
    DialogService::reset();
    // Clears what the login in initTestCase or an earlier test left in the session.
    Vel::Session::instance().clear();
}

QString tst_Signgate::storedHash(const QString &userId)
{
    return m_sql->value(QStringLiteral("select b_password from b_user where b_id=:b_id"), {userId}).toString();
}

void tst_Signgate::addUser(const QString &userId)
{
    // The id serves as the name too, since the tests look at the id alone.
    m_sql->exec(QStringLiteral("insert into b_user (b_id, b_name) values (:b_id, :b_name)"), {userId, userId});
}

QStringList tst_Signgate::shownTexts()
{
    QStringList texts;
    const auto shown = DialogService::takeShown();
    for (const DialogService::Shown &s : shown) {
        // Dialogs are left out, so the login windows a test passes through do not count and only
        // messages remain.
        if (s.kind != DialogService::Kind::Dialog)
            texts << s.text;
    }
    return texts;
}

void tst_Signgate::firstLoginSetsThePassword()
{
    addUser(QStringLiteral("first"));
    LoginScript::firstLogin(QStringLiteral("first"), QStringLiteral("s3cret"));
    QCOMPARE(do_login(), QStringLiteral("first"));
    QCOMPARE(Vel::Session::instance().userId(), QStringLiteral("first"));

    const QString hash = storedHash(QStringLiteral("first"));
    // The prefix names the algorithm, so this catches a password stored as plain text or hashed in
    // another way.
    QVERIFY2(hash.startsWith(u"$argon2id$"), qPrintable(hash));
    QVERIFY(!hash.contains(u"s3cret"));

    // From now on the password is asked for and checked.
    LoginScript::login(QStringLiteral("first"), QStringLiteral("s3cret"));
    QCOMPARE(do_login(), QStringLiteral("first"));
    // Signing in only reads the hash. A login that hashed the password again would change it,
    // because the salt is random.
    QCOMPARE(storedHash(QStringLiteral("first")), hash);
}

void tst_Signgate::firstLoginRefusesBadNewPasswords_data()
{
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("different") << "one" << "two" << "两次输入的口令不一致！";
    QTest::newRow("empty") << "" << "" << "口令不能为空！";
}

void tst_Signgate::firstLoginRefusesBadNewPasswords()
{
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, refusal);
    // Accounts stay in the database from one data row to the next, so each row gets its own, such
    // as fresh_empty.
    const QString user = QStringLiteral("fresh_%1").arg(QTest::currentDataTag());
    addUser(user);
    // For an account without a password the empty one is accepted, and the dialog for a new
    // password follows.
    LoginScript::login(user, QString());
    DialogService::queueDialogFields(
        {{QStringLiteral("newPassword"), newPassword}, {QStringLiteral("confirmPassword"), confirmation}});
    // The dialog stays open after the refusal, its first field focused; the
    // next try is accepted.
    QString focused;
    DialogService::queueDialog([&focused](QDialog *dialog) {
        // focusWidget() is null while nothing in the dialog has the focus; the name then stays
        // empty and the comparison below fails without a crash.
        focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        DialogService::fillFields(dialog, {{QStringLiteral("newPassword"), QStringLiteral("ok")},
                                           {QStringLiteral("confirmPassword"), QStringLiteral("ok")}});
        dialog->accept();
    });
    QCOMPARE(do_login(), user);
    QCOMPARE(focused, QStringLiteral("newPassword"));
    QCOMPARE(shownTexts(), QStringList{refusal});
    // Signing in with "ok" proves that the second entry was stored and not the refused one.
    LoginScript::login(user, QStringLiteral("ok"));
    QCOMPARE(do_login(), user);
}

void tst_Signgate::cancelledFirstPasswordReturnsToLogin()
{
    addUser(QStringLiteral("undecided"));
    LoginScript::login(QStringLiteral("undecided"), QString());
    DialogService::queueDialogFields({}, false); // the new-password dialog
    // Giving up the new password leads back to the login dialog, so a second cancel is needed to
    // leave that one.
    LoginScript::cancel();
    QCOMPARE(do_login(), QString());
    // The account is still without a password and can start over another time.
    QVERIFY(storedHash(QStringLiteral("undecided")).isEmpty());
    QVERIFY(!Vel::Session::instance().isLoggedIn());
    // Both cancels were used up, which shows that the login dialog did come back.
    QCOMPARE(DialogService::pendingSteps(), 0);
}

void tst_Signgate::login_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    QTest::newRow("right") << "admin" << "admin-pw" << "admin";
    // The account is found whatever its case, and the id returned is spelled as stored, not as
    // typed.
    QTest::newRow("account in other case") << "ADMIN" << "admin-pw" << "admin";
    QTest::newRow("wrong password") << "admin" << "Admin-pw" << "";
    // An unknown account gets the same message as a wrong password, so the answer does not tell
    // which of the two was wrong.
    QTest::newRow("unknown account") << "nobody" << "admin-pw" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_Signgate::login()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    // A previous session never survives a login that fails.
    Vel::Session::instance().setUserId(QStringLiteral("someone"));
    LoginScript::login(account, password);
    LoginScript::cancel(); // only reached after a refusal
    QCOMPARE(do_login(), expected);
    QCOMPARE(Vel::Session::instance().userId(), expected);
    const QStringList refusals = expected.isEmpty() ? QStringList{QStringLiteral("帐号或口令不正确！")} : QStringList{};
    QCOMPARE(shownTexts(), refusals);
    // After a success the queued cancel is never reached and stays pending; after a refusal the
    // login asks again and uses it up.
    QCOMPARE(DialogService::pendingSteps(), expected.isEmpty() ? 0 : 1);
}

void tst_Signgate::threeFailuresEndTheLogin()
{
    // Three wrong guesses, guess0 to guess2, with the right password queued behind them as a
    // fourth try.
    for (int i = 0; i < 3; ++i)
        LoginScript::login(QStringLiteral("admin"), QStringLiteral("guess%1").arg(i));
    LoginScript::login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
    QCOMPARE(do_login(), QString());
    QVERIFY(!Vel::Session::instance().isLoggedIn());
    // Each of the three failures shows its own message, the last one included.
    QCOMPARE(shownTexts().size(), 3);
    QCOMPARE(DialogService::pendingSteps(), 1); // the fourth try is never offered
}

void tst_Signgate::loginBorrowsTheProgramsConnection_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    QTest::newRow("right") << "admin-pw" << "admin";
    QTest::newRow("wrong password") << "Admin-pw" << "";
}

void tst_Signgate::loginBorrowsTheProgramsConnection()
{
    QFETCH(QString, password);
    QFETCH(QString, expected);
    Vel::SqlConnection program;
    program.setConnectionString(m_db->connectionString());
    program.open();
    // Lends the open connection to whatever runs in this process. It still belongs to the test,
    // which has to keep it alive while it is lent.
    Vel::ProgramConnection::lend(&program);
    // Taken after the program's connection is open, so any later difference comes from the login
    // or the menu.
    const QStringList connections = QSqlDatabase::connectionNames();
    // A connection of the login's own would go nowhere.
    QTemporaryDir nowhere;
    qputenv("VELMORA_DB", QStringLiteral("Provider=SQLite;Data Source=%1/none.db").arg(nowhere.path()).toUtf8());

    LoginScript::login(QStringLiteral("admin"), password);
    LoginScript::cancel(); // only reached after a refusal
    QCOMPARE(do_login(), expected);
    QCOMPARE(Vel::Session::instance().userId(), expected);
    QMenuBar menu;
    menu.addMenu(QStringLiteral("基础数据"))->addAction(QStringLiteral("客户资料"))
        ->setObjectName(QStringLiteral("b_customer"));
    // Setting up the menu reads the rights from the database, so it has to make do with the lent
    // connection as well.
    do_setmainmenu(&menu, QStringLiteral("admin"));

    // Nothing of its own opened or kept; the program's connection stays
    // open, outside a transaction, and serves on.
    QCOMPARE(QSqlDatabase::connectionNames(), connections);
    QVERIFY(program.isOpen());
    QVERIFY(!program.inTransaction());
    // A real query shows that the connection still works, beyond merely reporting itself open.
    Vel::SqlQuery q(&program);
    q.setSql(QStringLiteral("select b_id from b_user where b_id='admin'"));
    q.open();
    QVERIFY(!q.eof());

    // Once the program's connection is gone the login opens its own again.
    m_db->makeCurrent();
    Vel::ProgramConnection::lend(nullptr);
    {
        // This connection is destroyed while it is still lent. borrow then has to give null, not a
        // pointer to something that no longer exists.
        Vel::SqlConnection gone;
        Vel::ProgramConnection::lend(&gone);
    }
    QCOMPARE(Vel::ProgramConnection::borrow(), nullptr);
    // Drops the cancel that a right password left in the queue, which the next login would
    // otherwise take first.
    DialogService::reset();
    LoginScript::login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
    QCOMPARE(do_login(), QStringLiteral("admin"));
}

void tst_Signgate::unknownAccountCostsWhatAKnownOneCosts()
{
    // An unknown account is verified against this hash: same algorithm and
    // cost as every stored one, and matched by nothing.
    const auto costOf = [](const QString &hash) { return hash.section(u'$', 0, 3); };
    // Split at the $ signs, the first four parts are the empty text before the first sign, the
    // algorithm, its version and the cost settings. Salt and digest come after them and differ
    // from hash to hash. With equal costs, an unknown account takes about as long to check as a
    // known one.
    QCOMPARE(costOf(PasswordHash::unmatchable()), costOf(PasswordHash::make(QStringLiteral("x"))));
    // Not even the empty password matches, so an unknown account cannot pass for one that has no
    // password yet.
    QVERIFY(!PasswordHash::matches(PasswordHash::unmatchable(), QString()));
    QVERIFY(!PasswordHash::matches(PasswordHash::unmatchable(), QStringLiteral("admin-pw")));
}

void tst_Signgate::changePassword_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    // Quotes and dashes are ordinary characters in a password; the login at the end of the test
    // shows that they were kept.
    QTest::newRow("changed") << "old-pw" << "it's \"new\"; --" << "it's \"new\"; --" << "口令修改成功!";
    QTest::newRow("wrong old") << "Old-pw" << "x" << "x" << "原口令不正确！";
    QTest::newRow("different") << "old-pw" << "x" << "y" << "两次输入的口令不一致！";
    QTest::newRow("empty") << "old-pw" << "" << "" << "口令不能为空！";
}

void tst_Signgate::changePassword()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    // The data tag becomes part of the id with its blanks replaced: "wrong old" gives
    // mod_wrong_old. Each row thus changes an account of its own.
    const QString user = QStringLiteral("mod_%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    addUser(user);
    LoginScript::firstLogin(user, QStringLiteral("old-pw"));
    QCOMPARE(do_login(), user);
    const QString before = storedHash(user);
    // Clears the dialogs recorded by the login above, so that the messages below come from the
    // change alone.
    DialogService::reset();

    DialogService::queueDialogFields({{QStringLiteral("oldPassword"), oldPassword},
                                      {QStringLiteral("newPassword"), newPassword},
                                      {QStringLiteral("confirmPassword"), confirmation}});
    const bool changed = message == u"口令修改成功!";
    QString focused;
    // After a refusal the dialog stays open, so a second step notes where the focus is and
    // cancels. After a success it closes and there is nothing left to answer.
    if (!changed) {
        DialogService::queueDialog([&focused](QDialog *dialog) {
            focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            dialog->reject();
        });
    }
    do_modpass(user);
    QCOMPARE(shownTexts(), QStringList{message});
    if (!changed)
        QCOMPARE(focused, QStringLiteral("oldPassword"));

    // The hash differs exactly when the change was accepted; a refusal must not touch it.
    QCOMPARE(storedHash(user) != before, changed);
    // Signs in with whichever password should hold now, so a refused change is seen to leave the
    // old one working.
    LoginScript::login(user, changed ? newPassword : QStringLiteral("old-pw"));
    QCOMPARE(do_login(), user);
}

void tst_Signgate::disabledModulesLoseTheirMenuCommands()
{
    // Links the module m_doc to the table Doc_Document. A right on the module then reaches the
    // menu command that carries the table's name.
    m_sql->exec(QStringLiteral("insert into s_module (b_id, b_MainTableName) values (:b_id, :t)"),
                {QStringLiteral("m_doc"), QStringLiteral("Doc_Document")});
    const auto right = [this](const char *user, const char *module, const char *level) {
        m_sql->exec(QStringLiteral("insert into b_user_qx (Father, userid, moduleid, qx_level)"
                                   " values (:f, :u, :m, :q)"),
                    {QString::fromUtf8(user), QString::fromUtf8(user), QString::fromUtf8(module),
                     QString::fromUtf8(level)});
    };
    right("clerk", "b_customer", "禁用");
    // Read-only still allows opening the module, so its command has to stay enabled.
    right("clerk", "b_user", "只读");
    right("clerk", "m_doc", "禁用");   // through the module's list table
    right("clerk", "b_supply", "完全");
    // WX_Quote stays enabled for clerk, as only the rights of the user passed in count.
    right("boss", "WX_Quote", "禁用"); // someone else's right

    QMenuBar menu;
    QMenu *data = menu.addMenu(QStringLiteral("基础数据"));
    QMenu *system = menu.addMenu(QStringLiteral("系统管理"));
    QHash<QString, QAction *> actions;
    // Doc_document differs in case from the table's Doc_Document, so the names have to be matched
    // without regard to case.
    for (const char *name : {"b_customer", "b_supply", "WX_Quote", "Doc_document"})
        actions.insert(QLatin1String(name), data->addAction(QLatin1String(name)));
    for (const char *name : {"b_user", "N32"})
        actions.insert(QLatin1String(name), system->addAction(QLatin1String(name)));
    // Rights are matched against the object name, not against the text the user reads. N32 has no
    // right at all and stays enabled.
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        it.value()->setObjectName(it.key());

    do_setmainmenu(&menu, QStringLiteral("clerk"));

    QStringList disabled;
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        if (!it.value()->isEnabled())
            disabled << it.key();
    }
    // QHash has no fixed order, so the names are sorted before they are compared. Capitals sort
    // before small letters, which puts Doc_document first.
    disabled.sort();
    QCOMPARE(disabled, (QStringList{QStringLiteral("Doc_document"), QStringLiteral("b_customer")}));
    // The menu itself stays open to the user because b_supply and WX_Quote in it can still be
    // used.
    QVERIFY(data->menuAction()->isEnabled());
}

QTEST_MAIN(tst_Signgate)
#include "tst_signgate.moc"
