/*
 * Drives the main window end to end: a test queues a scripted login, builds a TMainFrm, triggers
 * menu actions by object name, and reads the result from child windows, ini files, the database or
 * the dialogs DialogService recorded. One test database, one data module and the process-wide
 * session serve the whole run. They are set up once, while the ini files and recorded dialogs are
 * reset before every test and the session is cleared after it. Database rows are not rolled back
 * between tests, so a test that adds rights for a user deletes them itself.
 */
#include <tests/support/LoginScript.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <ShellRoutines.h>
#include <TMainFrm.h>
#include <TPictureFrm.h>

#include <outside/signgate/Signgate.h>

#include <framework/data/TDMObj.h>
#include <framework/rights/LoginTicket.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/Session.h>
#include <platform/media/WebView.h>
#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>
#include <platform/system/LibraryLoader.h>
#include <platform/system/ProgramStarter.h>
#include <platform/widgets/SideBar.h>
#include <platform/windows/DialogService.h>

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QtTest>

using Vel::DialogService;

// QtTest runs the private slots in the order declared, calls init and cleanup round each data row,
// and pairs a test with the slot of the same name ending in _data. A new test must therefore be
// declared among the slots to run at all.
class tst_MainFrm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuHoldsEveryCommand();
    void globalIniFollowsSuccessfulLogins();
    void commandBeforeTheFirstPaintFindsTheStartDone();
    void failedLoginLeavesNoSession();
    void rightsDisableMenuCommands();
    void showFormIfOpen_data();
    void showFormIfOpen();
    void listCommandBringsOpenWindowToFront();
    void customerCommandOpensTheCustomerList();
    void menuCommands_data();
    void menuCommands();
    void numberingCommandOpensTheRuleEditor();
    void formulaCommandStartsCalcsmith();
    void closeAsks_data();
    void closeAsks();
    void arrangeCommandsFollowTheirCaptions();
    void minimiseCommands();
    void windowMenuListsChildren();
    void showReadsWebSettingAndGreets();
    void webCommandTogglesSetting();
    void aboutShowsTheLoggedInUser();
    void homePageRunsTheMenuCommands();
    void lookups_data();
    void lookups();

private:
    std::unique_ptr<TMainFrm> loggedIn(const QString &user = QStringLiteral("admin"));
    QMdiSubWindow *addChild(TMainFrm &frame, const QString &caption);
    QString globalUserId() const;
    QString webShow() const;
    void trigger(TMainFrm &frame, const char *item);

    // Members are destroyed in reverse order: the object handed to CreateDataModule goes first,
    // then the SQL fixture, then the database it refers to, and the isolation last. Keep that
    // order when adding members.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    QObject m_dataModuleOwner;
    // Grows over the whole run, since init does not empty it; a test that compares it must clear
    // it first.
    QStringList m_started;
    QString m_ticket; // handed to the last program started
};

// Builds what all tests share. A failed check here stops the whole run, because QtTest skips the
// tests when initTestCase fails.
void tst_MainFrm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    // Programs are asked for, never started.
    Vel::ProgramStarter::setStarter([this](const QString &program, const QStringList &,
                                           const Vel::ProgramStarter::Variables &variables) {
        m_started << program;
        m_ticket = variables.value(QString::fromLatin1(LoginTicket::variable));
        // Reports the start as successful, so the command goes on as if the program were running.
        return true;
    });
    VELMORA_TEST_DATABASE(m_db);
    m_sql = std::make_unique<SqlFixture>(*m_db);
    // Comes before CreateDataModule, so that the test database is already the current one when the
    // data module is created.
    m_db->makeCurrent();
    CreateDataModule(&m_dataModuleOwner);
    // The clerk gets no b_company; the "no company" row of lookups relies on that. The admin row
    // must exist already, as the next statement only updates it.
    m_sql->exec(QStringLiteral("insert into b_user (b_id, b_name) values ('clerk', '职员')"));
    m_sql->exec(QStringLiteral("update b_user set b_company=:c where b_id='admin'"), {QStringLiteral("维尔摩拉贸易")});
    // Gives both users the password "pw", which loggedIn uses later. do_login is called directly
    // here, without a main window, and must return the id of the user who logged in.
    for (const QString user : {QStringLiteral("admin"), QStringLiteral("clerk")}) {
        LoginScript::firstLogin(user, QStringLiteral("pw"));
        QCOMPARE(do_login(), user);
    }
}

// With both files gone, a test starts from the defaults: globalUserId gives "<no file>" and the
// web setting is unset. Removing a file that does not exist does no harm, as the result of
// QFile::remove is ignored.
void tst_MainFrm::init()
{
    DialogService::reset();
    QFile::remove(Vel::AppPaths::programFile(QStringLiteral("global.ini")));
    QFile::remove(Vel::AppPaths::configFile(QStringLiteral("Web.ini")));
}

// The session is a process-wide singleton that outlives the test's window. Without this,
// failedLoginLeavesNoSession could see the user of an earlier test.
void tst_MainFrm::cleanup()
{
    Vel::Session::instance().clear();
}

// The login must be scripted before the window is built, because constructing TMainFrm is what
// logs in. The window is returned unshown, so work that waits for the first paint has not run yet.
// Only users prepared in initTestCase can be passed.
std::unique_ptr<TMainFrm> tst_MainFrm::loggedIn(const QString &user)
{
    LoginScript::login(user, QStringLiteral("pw"));
    auto frame = std::make_unique<TMainFrm>();
    // Discards what the login recorded, so that a later takeShown returns only the dialogs of the
    // command under test.
    DialogService::takeShown();
    return frame;
}

// The MDI area takes ownership of the widget, so the returned pointer is good only as long as the
// frame lives. The small size differs from the fitted size, which lets a test notice a child that
// was brought forward but not resized.
QMdiSubWindow *tst_MainFrm::addChild(TMainFrm &frame, const QString &caption)
{
    auto *widget = new QWidget;
    widget->setWindowTitle(caption);
    QMdiSubWindow *child = frame.mdiArea()->addSubWindow(widget);
    child->resize(200, 100);
    child->show();
    return child;
}

// Tells a missing file from one without a UserID: the first gives "<no file>", the second an empty
// string.
QString tst_MainFrm::globalUserId() const
{
    const QString file = Vel::AppPaths::programFile(QStringLiteral("global.ini"));
    return QFile::exists(file) ? Vel::IniFile(file).readString(QStringLiteral("global"), QStringLiteral("UserID"))
                               : QStringLiteral("<no file>");
}

QString tst_MainFrm::webShow() const
{
    return Vel::IniFile(Vel::AppPaths::configFile(QStringLiteral("Web.ini")))
        .readString(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("<none>"));
}

// Finds the action by object name and fires it without opening its menu, so aboutToShow is not
// emitted; windowMenuListsChildren emits that itself. A failed QVERIFY2 returns from this helper
// only: the test is marked as failed, but its remaining lines still run.
void tst_MainFrm::trigger(TMainFrm &frame, const char *item)
{
    QAction *action = frame.findChild<QAction *>(QLatin1String(item));
    QVERIFY2(action, item);
    action->trigger();
}

void tst_MainFrm::menuHoldsEveryCommand()
{
    const auto frame = loggedIn();
    QVERIFY(frame->windowTitle().startsWith(u"W/7  -"));
    QCOMPARE(frame->menuBar()->objectName(), QStringLiteral("MainMenu1"));

    // Each top menu becomes one string, "name caption:item,item", with "-" for a separator. Names,
    // captions, order and separators are thus all compared, and a mismatch is reported by the
    // index of the menu.
    QStringList layout;
    const QList<QAction *> menus = frame->menuBar()->actions();
    for (const QAction *top : menus) {
        QStringList items;
        const QList<QAction *> subItems = top->menu()->actions();
        for (const QAction *item : subItems)
            items << (item->isSeparator() ? QStringLiteral("-") : item->objectName() + u' ' + item->text());
        layout << top->menu()->objectName() + u' ' + top->text() + u':' + items.join(u',');
    }
    // The object names are keys, not decoration: trigger looks actions up by them, and b_user is
    // also the moduleid used in the rights table. The window menu shows just its four fixed
    // commands, because no child is open and aboutToShow has not been emitted.
    const QStringList expected{
        "N1 基础数据:b_customer 客户资料,-,b_supply 供应商资料,-,b_materiel 产品资料,-,b_other 其他数据,-,"
        "b_othercompany 其它公司,-,b_addresslist 企业通讯录,-,b_employee 员工资料,-,b_setcompany 公司设定,-",
        "N45 外销管理:WX_Quote 报价管理,-,WX_SalesConfirm 外销合同,WX_Sample 要样寄样管理,-",
        "N46 采购管理:CG_Stock 采购合同,-",
        "N48 单证管理:Doc_document 制单中心,-",
        "N13 统计查询:PriceSearch 历史价格查询,-,wxState 外销合同统计,N12 采购合同统计,N15 出运统计,-,"
        "N19 外销商品统计,N20 采购商品统计,N23 出运商品统计",
        "N14 系统管理:N32 修改口令,b_user 权限设置,-,Nsjzd 数据字典,N2 单据编码规则,N34 公式自定义,-,"
        "Nreportcenter 报表设定中心,-,web 显示主页",
        "window1 显示窗口:Tile1 层叠,Cascade1 平铺,N28 最小化,Arrangeicons1 全部最小化",
        "N16 帮助:N24 系统帮助,N25 关于",
    };
    QCOMPARE(layout, expected);
}

// Follows the UserID in global.ini through two successful logins and a cancelled one. The earlier
// windows stay alive while the later ones log in.
void tst_MainFrm::globalIniFollowsSuccessfulLogins()
{
    // Written once the window has been painted.
    const auto first = loggedIn(QStringLiteral("admin"));
    // The login has succeeded by now, yet nothing may be written before the window is painted. The
    // checks after show retry, because the paint arrives through the event loop.
    QCOMPARE(globalUserId(), QStringLiteral("<no file>"));
    first->show();
    QTRY_COMPARE(globalUserId(), QStringLiteral("admin"));
    const auto second = loggedIn(QStringLiteral("clerk"));
    QCOMPARE(second->loginUserId(), QStringLiteral("clerk"));
    second->show();
    QTRY_COMPARE(globalUserId(), QStringLiteral("clerk"));

    // A failed login leaves the previous id in the file.
    LoginScript::cancel();
    TMainFrm failed;
    QVERIFY(failed.loginUserId().isEmpty());
    failed.show();
    // The id is expected not to change, so the check means something only after the window has
    // been exposed and its pending events handled. Comparing right after show would pass even if a
    // write were still to come.
    QVERIFY(QTest::qWaitForWindowExposed(&failed));
    QCoreApplication::processEvents();
    QCOMPARE(globalUserId(), QStringLiteral("clerk"));
}

// A command triggered on a window that was never shown must first finish the start work, here the
// writing of global.ini.
void tst_MainFrm::commandBeforeTheFirstPaintFindsTheStartDone()
{
    const auto frame = loggedIn();
    QCOMPARE(globalUserId(), QStringLiteral("<no file>"));
    trigger(*frame, "N32");
    // Compared without retrying: the file has to be there when trigger returns.
    QCOMPARE(globalUserId(), QStringLiteral("admin"));
    // Done once: the window's first paint does not write it again.
    QFile::remove(Vel::AppPaths::programFile(QStringLiteral("global.ini")));
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    QCoreApplication::processEvents();
    QCOMPARE(globalUserId(), QStringLiteral("<no file>"));
}

void tst_MainFrm::failedLoginLeavesNoSession()
{
    // Three wrong passwords: no file, no user, no rights applied.
    for (int i = 0; i < 3; ++i)
        LoginScript::login(QStringLiteral("admin"), QStringLiteral("wrong"));
    // All three wrong passwords are queued beforehand and used up while the constructor runs,
    // after which the window exists without a user.
    TMainFrm frame;
    QVERIFY(frame.loginUserId().isEmpty());
    QVERIFY(!Vel::Session::instance().isLoggedIn());
    QCOMPARE(globalUserId(), QStringLiteral("<no file>"));
}

// The rights row is inserted before the login because rights take effect when the user logs in.
// The admin's window, opened while the clerk's is still alive, must keep b_user enabled: the row
// counts for its own user only.
void tst_MainFrm::rightsDisableMenuCommands()
{
    m_sql->exec(QStringLiteral("insert into b_user_qx (Father, userid, moduleid, qx_level)"
                               " values ('clerk', 'clerk', 'b_user', :level)"),
                {QStringLiteral("禁用")});
    const auto clerk = loggedIn(QStringLiteral("clerk"));
    QVERIFY(!clerk->findChild<QAction *>(QStringLiteral("b_user"))->isEnabled());
    QVERIFY(clerk->findChild<QAction *>(QStringLiteral("b_customer"))->isEnabled());
    const auto admin = loggedIn(QStringLiteral("admin"));
    QVERIFY(admin->findChild<QAction *>(QStringLiteral("b_user"))->isEnabled());
    // The database is shared by all tests, and homePageRunsTheMenuCommands inserts this same row
    // again.
    m_sql->exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));
}

void tst_MainFrm::showFormIfOpen_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("expected"); // index of the child brought forward, -1 for none
    QTest::newRow("exact caption, first of two") << "客户资料一览表" << 0;
    QTest::newRow("other window") << "Other List" << 2;
    QTest::newRow("letter case") << "other list" << -1;
    QTest::newRow("trailing blank") << "客户资料一览表 " << -1;
    QTest::newRow("empty") << "" << -1;
}

// Captions must match exactly, and of two equal ones the first child wins. With "Other List" the
// call returns true and child 2 becomes current; with "other list" it returns false and child 3,
// active beforehand, stays current.
void tst_MainFrm::showFormIfOpen()
{
    QFETCH(QString, caption);
    QFETCH(int, expected);
    const auto frame = loggedIn();
    const QList<QMdiSubWindow *> children{addChild(*frame, QStringLiteral("客户资料一览表")),
                                          addChild(*frame, QStringLiteral("客户资料一览表")),
                                          addChild(*frame, QStringLiteral("Other List")),
                                          addChild(*frame, QStringLiteral("last"))};
    // Index 3 is no row's expected match, so a change of the current window can only come from the
    // call under test.
    frame->mdiArea()->setActiveSubWindow(children.last());

    QCOMPARE(ShowFormIfOpen(caption), expected >= 0);
    QCOMPARE(frame->mdiArea()->currentSubWindow(), children.at(expected >= 0 ? expected : 3));
}

void tst_MainFrm::listCommandBringsOpenWindowToFront()
{
    const auto frame = loggedIn();
    frame->resize(800, 600);
    QMdiSubWindow *list = addChild(*frame, QStringLiteral("客户资料一览表"));
    // The trailing blank matters: it makes this caption differ from the one b_supply looks for.
    QMdiSubWindow *other = addChild(*frame, QStringLiteral("供应商资料一览表 "));
    frame->mdiArea()->setActiveSubWindow(other);

    trigger(*frame, "b_customer");
    QCOMPARE(frame->mdiArea()->currentSubWindow(), list);
    const QSize client = frame->mdiArea()->viewport()->size();
    // A list is placed at the workspace's origin and made 5 pixels smaller than the viewport each
    // way; a viewport of 800 by 560 gives a window of 795 by 555.
    QCOMPARE(list->geometry(), QRect(0, 0, client.width() - 5, client.height() - 5));

    // A caption that differs is not found: the supplier list opens anew.
    trigger(*frame, "b_supply");
    // Two children added above plus the newly opened supplier list.
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 3);
    QCOMPARE(frame->mdiArea()->currentSubWindow()->windowTitle(), QStringLiteral("供应商资料一览表"));
}

void tst_MainFrm::customerCommandOpensTheCustomerList()
{
    const auto frame = loggedIn();
    frame->resize(800, 600);
    trigger(*frame, "b_customer");
    QMdiSubWindow *list = frame->mdiArea()->currentSubWindow();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("客户资料一览表"));
    const QSize client = frame->mdiArea()->viewport()->size();
    QCOMPARE(list->geometry(), QRect(0, 0, client.width() - 5, client.height() - 5));
    QVERIFY(DialogService::takeShown().isEmpty());
    // A second click brings the same window to the front.
    trigger(*frame, "b_customer");
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 1);
}

void tst_MainFrm::menuCommands_data()
{
    // What each command opens. Every library a command loads is built with
    // this test, so a missing library or entry fails it. Where the window or
    // dialog is not named, the command must open one of either, and no error.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("library"); // and its entry; empty: the shell's own
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("table"); // the list's table
    QTest::addColumn<QString>("window"); // child window caption
    QTest::addColumn<QString>("dialog"); // dialog class shown
    // With every column but the item empty, menuCommands demands that no child window and no
    // dialog appears.
    const auto nothing = [](const char *item) { QTest::newRow(item) << item << "" << "" << "" << "" << ""; };
    const auto list = [](const char *item, const char *library, const char *table, const char *caption) {
        // QByteArray compares the text; comparing two const char pointers with == would compare
        // addresses. Listvane lists open through ShowViewFrm, the other lists through
        // ShowBillView.
        const char *entry = QByteArray(library) == "Listvane" ? "ShowViewFrm" : "ShowBillView";
        QTest::newRow(item) << item << library << entry << table << caption << "";
    };
    const auto target = [](const char *item, const char *library, const char *entry, const char *window,
                           const char *dialog) { QTest::newRow(item) << item << library << entry << "" << window << dialog; };
    for (const char *item : {"N34", "Tile1", "Cascade1", "N24"})
        nothing(item);
    list("b_customer", "Listvane", "b_customer", "客户资料一览表");
    list("b_user", "Listvane", "b_user", "权限设置");
    list("b_supply", "Listvane", "b_supply", "供应商资料一览表");
    list("b_materiel", "Listvane", "b_materiel", "商品资料一览表");
    list("b_othercompany", "Listvane", "b_othercompany", "其它公司资料一览表");
    list("b_other", "Listvane", "b_other", "其它资料一览表");
    list("b_addresslist", "Listvane", "b_addresslist", "公司通讯录一览表");
    list("b_employee", "Listvane", "b_employee", "员工资料一览表");
    list("WX_Quote", "Docketpane", "WX_Quote", "外销报价管理一览表");
    list("WX_SalesConfirm", "Docketpane", "WX_SalesConfirm", "外销合同管理一览表");
    // The table need not carry the name of the command: this list reads v_wx_samplemain.
    list("WX_Sample", "Docketpane", "v_wx_samplemain", "要样寄样管理一览表");
    list("CG_Stock", "Docketpane", "CG_Stock", "采购合同一览表");
    list("Doc_document", "Docketpane", "doc_document", "单证管理一览表");
    // The test database has no own company yet: creating it is offered.
    target("b_setcompany", "Rosterkeep", "ModCompanyINFo", "", "本公司资料尚未建立，是否现在建立?");
    target("PriceSearch", "Pricetrail", "PriceSearch", "", "TPriceSearch");
    // A statistics window opens whatever its source; the query tells.
    target("wxState", "Tallyhouse", "ShowtjForm", "外销合同统计", "");
    target("N12", "Tallyhouse", "ShowtjForm", "采购合同统计", "");
    target("N15", "Tallyhouse", "ShowtjForm", "出运统计", "");
    target("N19", "Tallyhouse", "ShowtjForm", "外销商品统计", "");
    target("N20", "Tallyhouse", "ShowtjForm", "采购商品统计", "");
    target("N23", "Tallyhouse", "ShowtjForm", "出运商品统计", "");
    // Library given but neither window nor dialog: this selects the looser check in menuCommands,
    // where anything may open except an error.
    target("Nreportcenter", "Printhall", "ManageReport", "", "");
    target("N2", "Numwright", "SetAutoID", "", "Tdefviewfrm");
    target("Nsjzd", "", "", "字段设定", "");
    target("N32", "", "", "", "PasswordDialog");
    target("N25", "Creditpane", "ShowAbout", "", "TAbout");
}

// Checks the library, its entry and the table first, then triggers the command and collects child
// windows, new top-level windows and dialogs. Testing the prerequisites separately makes a failure
// name the missing piece instead of just reporting that no window opened.
void tst_MainFrm::menuCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, library);
    QFETCH(QString, entry);
    QFETCH(QString, table);
    QFETCH(QString, window);
    QFETCH(QString, dialog);
    if (!library.isEmpty()) {
        Vel::LibraryLoader loader(library);
        QVERIFY2(loader.load(), qPrintable(loader.errorString()));
        QVERIFY2(loader.resolve(entry.toLatin1().constData()), qPrintable(library + u' ' + entry));
    }
    if (!table.isEmpty()) {
        Vel::SqlConnection connection;
        connection.setConnectionString(m_db->connectionString());
        connection.open();
        QVERIFY2(connection.hasTable(table), qPrintable(table));
    }
    const auto frame = loggedIn();
    frame->resize(800, 600);
    // Taken after the main window is built and before the command runs, so the loop below counts
    // only widgets the command created.
    const QWidgetList before = QApplication::topLevelWidgets();
    trigger(*frame, item.toLatin1().constData());
    QCoreApplication::processEvents();

    QStringList windows;
    const QList<QMdiSubWindow *> children = frame->mdiArea()->subWindowList();
    for (const QMdiSubWindow *child : children)
        windows << child->windowTitle();
    // A tool window of its own (the report configuration) opens beside the
    // workspace; it counts as opened and is closed again.
    int ownWindows = 0;
    // topLevelWidgets returns a copy of the list, and deleteLater puts the deletion off until
    // events are next handled, so no widget disappears during the loop. Menus are top-level
    // widgets too and are left out.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !before.contains(widget) && !qobject_cast<QMenu *>(widget)) {
            ++ownWindows;
            widget->deleteLater();
        }
    }
    QStringList dialogs;
    QList<DialogService::Kind> kinds;
    for (const DialogService::Shown &s : DialogService::takeShown()) {
        dialogs << s.text;
        kinds << s.kind;
    }
    DialogService::reset();

    // Three cases, by which columns are empty. Tile1 has none filled and must open nothing.
    // Nreportcenter has only a library and must open something, without an error. b_customer names
    // a window, so the windows must be exactly that caption and the dialogs must be empty.
    if (library.isEmpty() && window.isEmpty() && dialog.isEmpty()) {
        QCOMPARE(windows, QStringList());
        QCOMPARE(dialogs, QStringList());
    } else if (window.isEmpty() && dialog.isEmpty()) {
        QVERIFY2(windows.size() + dialogs.size() + ownWindows > 0, "the command opened nothing");
        QVERIFY2(!kinds.contains(DialogService::Kind::Error), qPrintable(dialogs.join(u'|')));
    } else {
        QCOMPARE(windows, window.isEmpty() ? QStringList() : QStringList{window});
        QCOMPARE(dialogs, dialog.isEmpty() ? QStringList() : QStringList{dialog});
    }
    if (!windows.isEmpty()) {
        const QSize client = frame->mdiArea()->viewport()->size();
        // The list is in creation order, so the last child is the one the command opened; it must
        // be fitted to the workspace as well.
        QCOMPARE(children.last()->geometry(), QRect(0, 0, client.width() - 5, client.height() - 5));
    }
}

// The starter set in initTestCase runs inside trigger, so m_started and m_ticket are filled as
// soon as it returns.
void tst_MainFrm::formulaCommandStartsCalcsmith()
{
    const auto frame = loggedIn();
    // The N34 row of menuCommands has already added an entry by the time this test runs in a full
    // run.
    m_started.clear();
    trigger(*frame, "N34");
    QCOMPARE(m_started, QStringList{Vel::AppPaths::programPath(QStringLiteral("calcsmith"))});
    // The editor works for the logged-in user, by a ticket that counts once.
    QCOMPARE(LoginTicket::redeem(*DMObj->ADOConnection, m_ticket), QStringLiteral("admin"));
    // The second attempt with the same ticket yields an empty id, which is how a spent ticket
    // shows.
    QCOMPARE(LoginTicket::redeem(*DMObj->ADOConnection, m_ticket), QString());
}

void tst_MainFrm::numberingCommandOpensTheRuleEditor()
{
    const auto frame = loggedIn();
    trigger(*frame, "N2");
    const auto shown = DialogService::takeShown();
    // Exactly one holds because loggedIn has already discarded the dialogs of the login.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, DialogService::Kind::Dialog);
    QCOMPARE(shown.first().text, QStringLiteral("Tdefviewfrm"));
}

void tst_MainFrm::closeAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
}

// Closing asks once and obeys the answer. After "no" the window stays visible and its child keeps
// both its place and its size, so nothing may be closed or moved before the question is answered.
void tst_MainFrm::closeAsks()
{
    QFETCH(int, answer);
    const auto frame = loggedIn();
    frame->show();
    QMdiSubWindow *child = addChild(*frame, QStringLiteral("open list"));
    const QRect before = child->geometry();

    // The answer must be queued before close is called, since the question is asked and answered
    // inside that call. close returns true only if the window accepted the event.
    DialogService::queueButton(QMessageBox::StandardButton(answer));
    QCOMPARE(frame->close(), answer == QMessageBox::Yes);
    const auto shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("您真的要退出系统吗?"));
    QCOMPARE(frame->isVisible(), answer != QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        QCOMPARE(frame->mdiArea()->subWindowList(), QList<QMdiSubWindow *>{child});
        QCOMPARE(child->geometry(), before);
    }
}

// Object names and effects are crossed: Tile1 cascades and Cascade1 tiles. The captions the user
// reads decide, so the handlers must not be swapped to suit the names.
void tst_MainFrm::arrangeCommandsFollowTheirCaptions()
{
    const auto frame = loggedIn();
    frame->resize(800, 600);
    frame->show();
    QMdiSubWindow *first = addChild(*frame, QStringLiteral("one"));
    QMdiSubWindow *second = addChild(*frame, QStringLiteral("two"));

    trigger(*frame, "Tile1"); // "层叠": overlapping, each a step further in
    QVERIFY(first->geometry().intersects(second->geometry()));
    // Two windows lying exactly on top of each other would also intersect; different positions
    // rule that out.
    QVERIFY(first->pos() != second->pos());

    trigger(*frame, "Cascade1"); // "平铺": side by side
    QVERIFY(!first->geometry().intersects(second->geometry()));
}

void tst_MainFrm::minimiseCommands()
{
    const auto frame = loggedIn();
    frame->show();
    QMdiSubWindow *first = addChild(*frame, QStringLiteral("one"));
    QMdiSubWindow *second = addChild(*frame, QStringLiteral("two"));

    // "最小化" minimises the main window and leaves its children alone.
    trigger(*frame, "N28");
    QVERIFY(frame->isMinimized());
    QVERIFY(!first->isMinimized());
    QVERIFY(!second->isMinimized());

    // Restores the main window first, as the check after the next command expects it not to be
    // minimised.
    frame->showNormal();
    trigger(*frame, "Arrangeicons1");
    QVERIFY(first->isMinimized());
    QVERIFY(second->isMinimized());
    QVERIFY(!frame->isMinimized());

    // Brought forward again from the menu, a child is restored and fitted.
    QVERIFY(ShowFormIfOpen(QStringLiteral("two")));
    // Acts on the active child, which ShowFormIfOpen has just made "two"; "one" must stay
    // minimised.
    frame->FitActiveChild();
    QVERIFY(!second->isMinimized());
    QVERIFY(first->isMinimized());
    const QSize client = frame->findChild<QMdiArea *>()->viewport()->size();
    QCOMPARE(second->geometry(), QRect(0, 0, client.width() - 5, client.height() - 5));
}

void tst_MainFrm::windowMenuListsChildren()
{
    const auto frame = loggedIn();
    QMenu *windowMenu = frame->findChild<QMenu *>(QStringLiteral("window1"));
    addChild(*frame, QStringLiteral("one"));
    QMdiSubWindow *second = addChild(*frame, QStringLiteral("two"));
    frame->mdiArea()->setActiveSubWindow(second);

    // The child entries are rebuilt each time the menu is about to show. The second pass fails if
    // the old entries are kept and "one" and "two" are listed twice. The star stands for the check
    // mark on the active child.
    for (int repeat = 0; repeat < 2; ++repeat) {
        emit windowMenu->aboutToShow();
        QStringList listed;
        const QList<QAction *> actions = windowMenu->actions();
        for (const QAction *action : actions)
            listed << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isChecked() ? QStringLiteral("*") : QString()));
        QCOMPARE(listed, (QStringList{"层叠", "平铺", "最小化", "全部最小化", "-", "one", "two*"}));
    }
    // Four commands and a separator take the indexes 0 to 4, so "one" is at 5 and "two" at 6.
    windowMenu->actions().at(5)->trigger();
    QCOMPARE(frame->mdiArea()->currentSubWindow()->windowTitle(), QStringLiteral("one"));

    // A minimised child chosen from the list comes back as the menu command
    // brings it: restored, not only active.
    frame->show();
    second->showMinimized();
    QVERIFY(second->isMinimized());
    // Emitted again so that the action is taken from a freshly built list, not from the one made
    // before the child was minimised.
    emit windowMenu->aboutToShow();
    windowMenu->actions().at(6)->trigger();
    QCOMPARE(frame->mdiArea()->currentSubWindow(), second);
    QVERIFY(!second->isMinimized());
}

void tst_MainFrm::showReadsWebSettingAndGreets()
{
    const auto frame = loggedIn();
    frame->show();
    // init has removed Web.ini, so the value comes from the default and not from a file.
    QVERIFY(frame->findChild<QAction *>(QStringLiteral("web"))->isChecked()); // default "y"
    QCOMPARE(frame->statusBar()->currentMessage(), QStringLiteral("  欢迎使用W7系统！"));

    Vel::IniFile settings(Vel::AppPaths::configFile(QStringLiteral("Web.ini")));
    settings.writeString(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("n"));
    // The settings object is still in scope when the second window reads the file, so the value
    // must be written to disk explicitly.
    settings.flush();
    const auto second = loggedIn();
    second->show();
    QVERIFY(!second->findChild<QAction *>(QStringLiteral("web"))->isChecked());
}

// No file exists at the start, which counts as "y": the first trigger stores "n", the second "y"
// again, and the check mark follows.
void tst_MainFrm::webCommandTogglesSetting()
{
    const auto frame = loggedIn();
    frame->show();
    trigger(*frame, "web");
    QCOMPARE(webShow(), QStringLiteral("n"));
    trigger(*frame, "web");
    QCOMPARE(webShow(), QStringLiteral("y"));
    QVERIFY(frame->findChild<QAction *>(QStringLiteral("web"))->isChecked());
}

void tst_MainFrm::aboutShowsTheLoggedInUser()
{
    const auto frame = loggedIn();
    QStringList seen;
    // Queued before the command, because the dialog is shown and closed while trigger runs. The
    // callback reads the labels while they exist and then rejects the dialog so that the command
    // can return.
    DialogService::queueDialog([&seen](QDialog *about) {
        seen << about->windowTitle();
        for (const char *name : {"Name", "Company", "Version", "ID"})
            seen << about->findChild<QLabel *>(QLatin1String(name))->text();
        about->reject();
    });
    trigger(*frame, "N25");
    // The title is built from the main window's own caption; name and company come from the
    // admin's row in b_user, the company as set in initTestCase.
    QCOMPARE(seen, (QStringList{QStringLiteral("关于 ") + frame->windowTitle(), "系统管理员", "维尔摩拉贸易",
                                "v1.0.0.2713", "版权所有 2004.7   维尔摩拉软件"}));
}

void tst_MainFrm::homePageRunsTheMenuCommands()
{
    // The clerk may not manage users: the home page does not offer it.
    m_sql->exec(QStringLiteral("insert into b_user_qx (Father, userid, moduleid, qx_level)"
                               " values ('clerk', 'clerk', 'b_user', :level)"),
                {QStringLiteral("禁用")});
    // Starting from "n" makes the later run of the web command visible, as it has to turn the
    // value into "y".
    Vel::IniFile settings(Vel::AppPaths::configFile(QStringLiteral("Web.ini")));
    settings.writeString(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("n"));
    settings.flush();
    const auto frame = loggedIn(QStringLiteral("clerk"));
    // Can go right after the login: the rights have been applied to this window, and the home page
    // must still leave the command out.
    m_sql->exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));
    frame->resize(1024, 700);
    frame->show();
    QMdiSubWindow *home = TPictureFrm::open(frame->menuBar(), frame->mdiArea());

    auto *sideBar = home->findChild<Vel::SideBar *>(QStringLiteral("dxSideBar1"));
    auto *list = home->findChild<QListWidget *>(QStringLiteral("ListView1"));
    const auto listed = [list] {
        QStringList captions;
        for (int i = 0; i < list->count(); ++i)
            captions << list->item(i)->text();
        return captions;
    };
    // One group for each of the eight top menus, in the same order; the first group is listed at
    // the start, without the menu's separators.
    QCOMPARE(sideBar->count(), 8);
    QCOMPARE(listed(), (QStringList{"客户资料", "供应商资料", "产品资料", "其他数据", "其它公司", "企业通讯录", "员工资料", "公司设定"}));
    QTest::mouseClick(sideBar->itemView(), Qt::LeftButton, {}, sideBar->itemRect(5).center()); // 系统管理
    // The system menu holds seven commands; b_user is disabled for the clerk, which leaves six.
    QCOMPARE(listed(), (QStringList{"修改口令", "数据字典", "单据编码规则", "公式自定义", "报表设定中心", "显示主页"}));
    QTest::qWait(100); // lets the layouts settle before the picture
    QVERIFY(frame->grab().save(Vel::AppPaths::programPath(QStringLiteral("mainwindow-homepage.png"))));

    // A command of the list runs the menu's handler: "显示主页" writes Web.ini.
    QListWidgetItem *web = list->findItems(QStringLiteral("显示主页"), Qt::MatchExactly).value(0);
    QVERIFY(web);
    list->setCurrentItem(web);
    // Emitting the signal directly avoids depending on whether the platform activates items by a
    // single or a double click. The item is made current first, as it would be after a real click.
    emit list->itemActivated(web);
    QCOMPARE(webShow(), QStringLiteral("y"));

    QTest::mouseClick(sideBar->itemView(), Qt::LeftButton, {}, sideBar->itemRect(0).center());
    // Fetched after the click on group 0, because the list has been refilled and its first item is
    // now the customer command.
    QListWidgetItem *customers = list->item(0);
    list->setCurrentItem(customers);
    emit list->itemActivated(customers);
    QCOMPARE(frame->mdiArea()->currentSubWindow()->windowTitle(), QStringLiteral("客户资料一览表"));
}

// The ids match without regard to letter case: "Admin" finds the row of "admin". An unknown user
// or a missing company gives an empty string, not an error. The rows depend on the users set up in
// initTestCase.
void tst_MainFrm::lookups_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("company");
    QTest::newRow("with company") << "admin" << "系统管理员" << "维尔摩拉贸易";
    QTest::newRow("other case") << "Admin" << "系统管理员" << "维尔摩拉贸易";
    QTest::newRow("no company") << "clerk" << "职员" << "";
    QTest::newRow("no row") << "ghost" << "" << "";
}

void tst_MainFrm::lookups()
{
    QFETCH(QString, userId);
    QFETCH(QString, name);
    QFETCH(QString, company);
    QCOMPARE(LookupUserName(userId), name);
    QCOMPARE(LookupUserCompany(userId), company);
}

// Written out because prepareProcess has to run before the QApplication is constructed, which
// QTEST_MAIN leaves no room for. The test object is declared after the application, so it and the
// database objects it holds are destroyed while the application still exists.
int main(int argc, char **argv)
{
    Vel::WebView::prepareProcess(true);
    QApplication app(argc, argv);
    tst_MainFrm test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainfrm.moc"
