/*
 * Drives the formula editor window against a test database and compares what the window lists with
 * what s_Expression holds afterwards. One connection, opened in initTestCase, serves the whole
 * run, while init clears the formulas, the clerk's right, the session, the ticket variable and the
 * recorded dialogs before each test. Small helpers find the widgets by object name and act on them
 * as a clerk would. The ticket and disabled-user tests go through TCalcsmithFrm::open, which
 * settles who the user is; the others construct the window directly. An answer to a dialog has to
 * be queued before the click or call that shows it.
 */
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <tests/support/LoginScript.h>

#include <TCalcsmithFrm.h>

#include <outside/signgate/PasswordHash.h>

#include <framework/rights/LoginTicket.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using Vel::DialogService;

namespace {

// The three levels are the very texts stored in b_user_qx.qx_level. The refusal tests also look
// for them inside the messages shown, so they have to match the program's wording exactly.
const QString clerk = QStringLiteral("clerk");
const QString full = QStringLiteral("完全");
const QString readOnly = QStringLiteral("只读");
const QString disabled = QStringLiteral("禁用");

// What the editor finds in its environment when it starts.
enum class Ticket {
    None,     // started alone
    Issued,   // handed over by the program for clerk
    Used,     // handed over, but redeemed before
    Expired,  // handed over too long ago
    Forged,   // made up
    Orphan,   // issued for an account that is gone
};

} // namespace

// The formula editor program's window, driven as a clerk would.
class tst_Calcsmith : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void addChecksSyntax_data();
    void addChecksSyntax();
    void editReorderDelete();
    void groupNameIsOnlyData();
    void changeByOthersIsNotOverwritten();
    void worksForTheUserOfItsTicketOrLogin_data();
    void worksForTheUserOfItsTicketOrLogin();
    void disabledUserOpensNothing();
    void belowFullNothingIsWritten_data();
    void belowFullNothingIsWritten();

private:
    // The group's formulas as stored, in EOrder order, with their orders.
    QStringList stored(const QString &group);
    // Writes to the table behind the window's back, either to prepare a group or to stand in for
    // another clerk.
    void insertRow(const QString &group, const QString &formula, int order);
    // Runs sql with its one parameter :p bound to value.
    void exec(const QString &sql, const QString &value = {});
    // The user's one right on the formula editor; none when level is empty.
    void setRight(const QString &user, const QString &level);

    // The widget helpers use the pointer from findChild without a check, except click, so a
    // renamed widget stops the test there and then.
    static void choose(TCalcsmithFrm &window, const QString &group);
    static void type(TCalcsmithFrm &window, const QString &formula);
    static void click(TCalcsmithFrm &window, const char *button);
    static void select(TCalcsmithFrm &window, int row);
    static QStringList listed(TCalcsmithFrm &window);

    // Members are destroyed in reverse order: the connection closes first, then its database goes,
    // and the isolation ends last.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Vel::SqlConnection> m_connection;
};

void tst_Calcsmith::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_db->makeCurrent();
    m_connection = std::make_unique<Vel::SqlConnection>();
    m_connection->setConnectionString(m_db->connectionString());
    m_connection->open();
    // The hash is bound as :p. The plain password "pw" has to match the one the login script types
    // for clerk in worksForTheUserOfItsTicketOrLogin.
    exec(QStringLiteral("insert into b_user (b_id, b_name, b_password) values ('clerk', '职员', :p)"),
         PasswordHash::make(QStringLiteral("pw")));
}

void tst_Calcsmith::init()
{
    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("delete from s_Expression"));
    query.execSql();
    // An empty level only deletes, so the clerk starts without a row. That does not keep the clerk
    // out: the test with an issued ticket opens the editor in just this state.
    setRight(clerk, QString());
    // The session and the environment belong to the process and outlive a test, so a user or
    // ticket left behind would decide who the next window works for.
    Vel::Session::instance().clear();
    qunsetenv(LoginTicket::variable);
    DialogService::reset();
}

void tst_Calcsmith::exec(const QString &sql, const QString &value)
{
    Vel::SqlQuery query(m_connection.get());
    query.setSql(sql);
    // The default argument is a null string, which marks a statement without :p. An empty string
    // that is not null is still bound, so the two must not be treated alike here.
    if (!value.isNull())
        query.paramByName(QStringLiteral("p")).setString(value);
    query.execSql();
}

void tst_Calcsmith::setRight(const QString &user, const QString &level)
{
    Vel::SqlQuery query(m_connection.get());
    // Deleting first leaves the user with one row at most, so a test can lower a right by calling
    // setRight again.
    query.setSql(QStringLiteral("delete from b_user_qx where userid=:u"));
    query.paramByName(QStringLiteral("u")).setString(user);
    query.execSql();
    if (level.isEmpty())
        return;
    query.setSql(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                                " values (:u, 1, :u, 'N34', :level)"));
    // The name :u stands twice in the statement, for Father and for userid, and is bound once.
    query.paramByName(QStringLiteral("u")).setString(user);
    query.paramByName(QStringLiteral("level")).setString(level);
    query.execSql();
}

QStringList tst_Calcsmith::stored(const QString &group)
{
    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("select EOrder, Expression from s_Expression "
                                "where GroupID = :GroupID order by EOrder"));
    query.paramByName(QStringLiteral("GroupID")).setString(group);
    query.open();
    // A row becomes its order, a blank and the formula, such as "2 b=2*a". Comparing the list then
    // checks contents, sequence and gapless numbering in one go.
    QStringList rows;
    for (; !query.eof(); query.next())
        rows << query.field(0).asString() + QLatin1Char(' ') + query.field(1).asString();
    return rows;
}

void tst_Calcsmith::insertRow(const QString &group, const QString &formula, int order)
{
    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("insert into s_Expression (GroupID, Expression, EOrder) "
                                "values (:GroupID, :Expression, :EOrder)"));
    query.paramByName(QStringLiteral("GroupID")).setString(group);
    query.paramByName(QStringLiteral("Expression")).setString(formula);
    query.paramByName(QStringLiteral("EOrder")).setInteger(order);
    query.execSql();
}

void tst_Calcsmith::choose(TCalcsmithFrm &window, const QString &group)
{
    // lineEdit() returns null for a combo box that is not editable, so this relies on cbGroup
    // taking typed names. That is also how a group without any formulas can be chosen.
    auto *combo = window.findChild<QComboBox *>(QStringLiteral("cbGroup"));
    combo->setCurrentText(group);
    // QLineEdit emits this signal on Return or when it loses the focus, not when the text is set
    // from code. It is emitted by hand here, as if the clerk had left the field.
    emit combo->lineEdit()->editingFinished();
}

void tst_Calcsmith::type(TCalcsmithFrm &window, const QString &formula)
{
    // setText also works on a read-only field, which belowFullNothingIsWritten needs to get a
    // valid formula into a locked window.
    window.findChild<QLineEdit *>(QStringLiteral("edFormula"))->setText(formula);
}

void tst_Calcsmith::click(TCalcsmithFrm &window, const char *button)
{
    auto *b = window.findChild<QPushButton *>(QLatin1String(button));
    // click() does nothing on a disabled button, so the state is checked first to make the cause
    // plain. A failing QVERIFY returns from this helper only; the calling test is marked as failed
    // but runs on.
    QVERIFY(b && b->isEnabled());
    b->click();
}

void tst_Calcsmith::select(TCalcsmithFrm &window, int row)
{
    // Rows count from 0 and stored orders from 1, so row 1 is the formula stored with order 2.
    window.findChild<QListWidget *>(QStringLiteral("lstFormulas"))->setCurrentRow(row);
}

QStringList tst_Calcsmith::listed(TCalcsmithFrm &window)
{
    // Gives the formulas without their orders, in the sequence the clerk sees, to be held against
    // what stored returns.
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lstFormulas"));
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void tst_Calcsmith::addChecksSyntax_data()
{
    QTest::addColumn<QString>("formula");
    // Tells whether the formula is expected to reach the table; otherwise one error is expected.
    QTest::addColumn<bool>("stored");

    QTest::newRow("product") << "mx_amount=mx_price*mx_productqty" << true;
    // A word in front of the target, like FORMAT2 here, passes the check and is stored as part of
    // the formula.
    QTest::newRow("mode and total") << "FORMAT2 TotalAmount=CTOL(mx_amount)" << true;
    QTest::newRow("dangling operator") << "mx_amount=mx_price*" << false;
    QTest::newRow("no target") << "=mx_price*2" << false;
    QTest::newRow("unbalanced") << "mx_amount=(mx_price*2" << false;
    // Blanks alone are refused with an error, not passed over in silence.
    QTest::newRow("empty") << "   " << false;
}

void tst_Calcsmith::addChecksSyntax()
{
    QFETCH(QString, formula);
    QFETCH(bool, stored);
    const QString group = QStringLiteral("外销报价");
    // With one formula already there, an accepted one has to land at order 2, and a refused one
    // has to leave this row alone.
    insertRow(group, QStringLiteral("a=b"), 1);

    // Nobody is logged in at this point; a window constructed directly offers its commands all the
    // same.
    TCalcsmithFrm window;
    choose(window, group);
    type(window, formula);
    click(window, "btnAdd");

    const QList<DialogService::Shown> shown = DialogService::takeShown();
    if (stored) {
        QVERIFY(shown.isEmpty());
        // The local bool hides the method of the same name, hence this->.
        QCOMPARE(this->stored(group), QStringList({"1 a=b", "2 " + formula}));
        QCOMPARE(listed(window), QStringList({"a=b", formula}));
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, DialogService::Kind::Error);
        QCOMPARE(this->stored(group), QStringList({"1 a=b"}));
    }
}

// One window goes through the whole scenario, and each step starts from the state the step before
// left. A changed step therefore shifts the expected lists of those after it.
void tst_Calcsmith::editReorderDelete()
{
    const QString group = QStringLiteral("外销合同");
    TCalcsmithFrm window;
    choose(window, group);
    for (const char *formula : {"a=1", "b=2", "c=3"}) {
        type(window, QLatin1String(formula));
        click(window, "btnAdd");
    }
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 b=2", "3 c=3"}));

    select(window, 1);
    type(window, QStringLiteral("b=2*a"));
    click(window, "btnModify");
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 b=2*a", "3 c=3"}));

    // The dangling operator is refused when modifying just as when adding, and the row keeps its
    // last good text.
    select(window, 1);
    type(window, QStringLiteral("b=2*"));
    click(window, "btnModify");
    QCOMPARE(DialogService::takeShown().size(), 1);
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 b=2*a", "3 c=3"}));

    // Row 2 is c=3. Moving it up swaps it with b=2*a, and the orders remain 1 to 3.
    select(window, 2);
    click(window, "btnUp");
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 c=3", "3 b=2*a"}));
    // Row 0 is a=1, which trades places with c=3 and ends up at order 2.
    select(window, 0);
    click(window, "btnDown");
    QCOMPARE(stored(group), QStringList({"1 c=3", "2 a=1", "3 b=2*a"}));

    // Row 1 is now a=1. The first answer declines, so three rows remain and the selection stays;
    // the second click deletes the same row without selecting it again.
    select(window, 1);
    DialogService::queueButton(QMessageBox::No);
    click(window, "btnDelete");
    QCOMPARE(stored(group).size(), 3);
    DialogService::queueButton(QMessageBox::Yes);
    click(window, "btnDelete");
    // The gap is closed: b=2*a moves from order 3 to order 2.
    QCOMPARE(stored(group), QStringList({"1 c=3", "2 b=2*a"}));
    QCOMPARE(listed(window), QStringList({"c=3", "b=2*a"}));
}

void tst_Calcsmith::groupNameIsOnlyData()
{
    // Pasted into SQL text, the quote would end the literal and the rest would match the rows of
    // other groups. Bound as a parameter, it is just an odd name.
    const QString group = QStringLiteral("x' or GroupID <> '");
    insertRow(QStringLiteral("其他"), QStringLiteral("k=1"), 1);

    TCalcsmithFrm window;
    choose(window, group);
    type(window, QStringLiteral("a=1"));
    click(window, "btnAdd");

    QCOMPARE(stored(group), QStringList({"1 a=1"}));
    // The other group's row shows whether the command reached beyond its own group.
    QCOMPARE(stored(QStringLiteral("其他")), QStringList({"1 k=1"}));
}

void tst_Calcsmith::changeByOthersIsNotOverwritten()
{
    const QString group = QStringLiteral("采购合同");
    insertRow(group, QStringLiteral("a=1"), 1);
    TCalcsmithFrm window;
    // The window reads the group here, so it knows of a=1 alone when the second row arrives.
    choose(window, group);

    insertRow(group, QStringLiteral("z=9"), 2); // another clerk meanwhile
    type(window, QStringLiteral("b=2"));
    click(window, "btnAdd");

    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, DialogService::Kind::Error);
    // By the window's own list the new formula would come second, the place z=9 has taken
    // meanwhile. The command is refused whole and b=2 is not stored.
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 z=9"}));
    // After the refusal the window shows the stored state again, so the clerk can see what the
    // other one added.
    QCOMPARE(listed(window), QStringList({"a=1", "z=9"}));
}

void tst_Calcsmith::worksForTheUserOfItsTicketOrLogin_data()
{
    QTest::addColumn<Ticket>("ticket");
    QTest::addColumn<QString>("login"); // who logs in when asked; empty: the login is cancelled
    QTest::addColumn<QString>("user");  // whom the editor works for; empty: none opens

    // The one row in which no login dialog may appear.
    QTest::newRow("ticket of the program") << Ticket::Issued << QString() << clerk;
    QTest::newRow("started alone, login") << Ticket::None << clerk << clerk;
    QTest::newRow("started alone, first login") << Ticket::None << "newbie" << "newbie";
    QTest::newRow("started alone, login cancelled") << Ticket::None << QString() << QString();
    QTest::newRow("ticket used before") << Ticket::Used << QString() << QString();
    QTest::newRow("expired ticket") << Ticket::Expired << QString() << QString();
    QTest::newRow("forged ticket") << Ticket::Forged << QString() << QString();
    QTest::newRow("ticket of an account that is gone") << Ticket::Orphan << QString() << QString();
    QTest::newRow("ticket used before, then a login") << Ticket::Used << clerk << clerk;
}

// The editor takes its user from the program's one-time ticket or from a
// login of its own, never from anything a clerk can type on a command line;
// a ticket that does not hold asks for a login like no ticket at all.
void tst_Calcsmith::worksForTheUserOfItsTicketOrLogin()
{
    QFETCH(Ticket, ticket);
    QFETCH(QString, login);
    QFETCH(QString, user);
    // The first login gives newbie a password, so the account is made anew for every data row. It
    // is inserted without one, which is what leads to the first-login path.
    exec(QStringLiteral("delete from b_user where b_id='newbie'"));
    exec(QStringLiteral("insert into b_user (b_id, b_name) values ('newbie', '新职员')"));

    QString handed;
    switch (ticket) {
    case Ticket::None:
        break;
    case Ticket::Issued:
        handed = LoginTicket::issue(*m_connection, clerk);
        break;
    case Ticket::Used:
        handed = LoginTicket::issue(*m_connection, clerk);
        // Redeeming a ticket uses it up, so the editor is handed one that has already served.
        QCOMPARE(LoginTicket::redeem(*m_connection, handed), clerk);
        break;
    case Ticket::Expired:
        handed = LoginTicket::issue(*m_connection, clerk);
        // Moves the expiry back by the whole lifetime and one second more. With a lifetime of 60,
        // a ticket issued at 1000 and good until 1060 would now end at 999.
        exec(QStringLiteral("update s_LoginTicket set Expires=Expires-%1").arg(LoginTicket::lifetimeSeconds + 1));
        break;
    case Ticket::Forged:
        // A plain user name in the variable must not pass for a ticket.
        handed = QStringLiteral("clerk");
        break;
    case Ticket::Orphan:
        // No account named ghost is ever added, so the ticket itself is in order but leads to
        // nobody.
        handed = LoginTicket::issue(*m_connection, QStringLiteral("ghost"));
        break;
    }
    if (!handed.isEmpty())
        qputenv(LoginTicket::variable, handed.toUtf8());
    // Every kind but Issued has to end at the login dialog. For Issued nothing is queued, since no
    // dialog is expected to take an answer.
    const bool asks = ticket != Ticket::Issued;
    if (asks && login.isEmpty())
        LoginScript::cancel();
    else if (login == u"newbie")
        LoginScript::firstLogin(login, QStringLiteral("pw2"));
    else if (asks)
        LoginScript::login(login, QStringLiteral("pw"));

    const std::unique_ptr<TCalcsmithFrm> window = TCalcsmithFrm::open();
    // open returns null when no user could be settled, and the session then has to be empty as
    // well.
    QCOMPARE(bool(window), !user.isEmpty());
    QCOMPARE(Vel::Session::instance().userId(), user);
    // The variable is gone once the editor has looked at it, whether or not the ticket held.
    // Otherwise child processes would inherit it.
    QVERIFY(!qEnvironmentVariableIsSet(LoginTicket::variable));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // A dialog is recorded under its name. Other entries, such as a message about the ticket, may
    // stand beside it and do not matter here.
    const bool loginShown = std::any_of(shown.cbegin(), shown.cend(), [](const DialogService::Shown &s) {
        return s.kind == DialogService::Kind::Dialog && s.text == u"LoginDialog";
    });
    QCOMPARE(loginShown, asks);
    // Whatever happened, the ticket counts no more.
    QCOMPARE(LoginTicket::redeem(*m_connection, handed), QString());
}

void tst_Calcsmith::disabledUserOpensNothing()
{
    setRight(clerk, disabled);
    // The ticket is good, so the refusal can come only from the right.
    qputenv(LoginTicket::variable, LoginTicket::issue(*m_connection, clerk).toUtf8());
    QVERIFY(!TCalcsmithFrm::open());
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // Dialogs are recorded too, so a single entry also means that no login was offered after the
    // refusal.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QStringLiteral("公式自定义")) && shown.first().text.contains(disabled),
             qPrintable(shown.first().text));
}

void tst_Calcsmith::belowFullNothingIsWritten_data()
{
    QTest::addColumn<QString>("atOpening"); // the clerk's right when the window opens
    QTest::addColumn<QString>("atWrite");   // and when the command is given
    QTest::addColumn<QString>("button");
    // Three cases for each of four buttons, twelve rows in all. The test selects the first of two
    // formulas, so btnDown has a neighbour to swap with.
    for (const char *button : {"btnAdd", "btnModify", "btnDelete", "btnDown"}) {
        QTest::addRow("read-only, %s", button) << readOnly << readOnly << button;
        QTest::addRow("lowered to read-only while open, %s", button) << full << readOnly << button;
        QTest::addRow("lowered to disabled while open, %s", button) << full << disabled << button;
    }
}

// Short of "完全" the window offers no change, and a command given anyway
// (a window opened before the right was lowered) is refused by the store.
void tst_Calcsmith::belowFullNothingIsWritten()
{
    QFETCH(QString, atOpening);
    QFETCH(QString, atWrite);
    QFETCH(QString, button);
    const QString group = QStringLiteral("外销报价");
    insertRow(group, QStringLiteral("a=1"), 1);
    insertRow(group, QStringLiteral("b=2"), 2);
    // The right has to be set before the window is constructed, because the state of its buttons
    // is taken from it.
    setRight(clerk, atOpening);
    Vel::Session::instance().setUserId(clerk);

    TCalcsmithFrm window;
    choose(window, group);
    // A selected row and a valid formula give each of the commands what it needs, so nothing but
    // the right can be the ground for refusing.
    select(window, 0);
    type(window, QStringLiteral("mx_test=mx_amount*2"));
    auto *command = window.findChild<QPushButton *>(button);
    QCOMPARE(command->isEnabled(), atOpening == full);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("edFormula"))->isReadOnly(), atOpening != full);

    setRight(clerk, atWrite);
    // A click on a disabled button is lost. Enabling it by hand lets the command through in the
    // read-only rows too, so that the check at the time of writing is reached.
    command->setEnabled(true);
    // Deleting asks first; without a yes the command would end before it came to the store.
    if (button == u"btnDelete")
        DialogService::queueButton(QMessageBox::Yes);
    command->click();

    QCOMPARE(stored(group), QStringList({"1 a=1", "2 b=2"}));
    QCOMPARE(listed(window), QStringList({"a=1", "b=2"}));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QVERIFY(!shown.isEmpty());
    // The question before deleting is recorded as well, so the error is looked for at the end of
    // the list.
    QCOMPARE(shown.last().kind, DialogService::Kind::Error);
    // The message names the level held now, not the one at opening, which shows that the right is
    // read afresh for the command.
    QVERIFY2(shown.last().text.contains(atWrite), qPrintable(shown.last().text));
}

// Supplies main for this test program. The moc output is included below because the class with
// Q_OBJECT is declared in a source file.
QTEST_MAIN(tst_Calcsmith)
#include "tst_calcsmith.moc"
