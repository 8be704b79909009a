/*
 * Drives the home page window, TPictureFrm, through its own controls inside an MDI main window
 * with a small menu, and checks what it lists, runs, loads and stores in Web.ini. Before each test
 * function or data row, init removes Web.ini and builds a new MenuWindow, so a test writes its
 * settings first and opens the page afterwards. Opening sets m_child, which page(), web() and
 * control() dereference, so none of these may be called earlier. Tests that load something go
 * through waitIdle or a polling macro, because the web view starts and loads asynchronously.
 */
#include <tests/support/TestIsolation.h>

#include <TPictureFrm.h>

#include <platform/media/MediaPanel.h>
#include <platform/media/WebView.h>
#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>
#include <platform/widgets/SideBar.h>
#include <platform/windows/DialogService.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QtTest>

// A main window whose menu has the shapes the home page must handle:
// separators, a disabled command, a command without handler and one caption
// in two groups.
class MenuWindow : public QMainWindow
{
public:
    // The order of the menus matters: the tests address the groups by position, 0 for 基础数据, 1 for
    // 统计查询 and 2 for 帮助.
    MenuWindow()
    {
        setCentralWidget(area = new QMdiArea);
        resize(1000, 700);
        QMenu *master = menuBar()->addMenu(QStringLiteral("基础数据"));
        customer = counted(master->addAction(QStringLiteral("客户资料")));
        master->addSeparator();
        supplier = counted(master->addAction(QStringLiteral("供应商资料")));
        // Its twin in the second menu stays enabled, so one caption has both a disabled and an
        // enabled action.
        supplier->setEnabled(false);
        master->addSeparator();
        company = counted(master->addAction(QStringLiteral("公司设定")));
        QMenu *statistics = menuBar()->addMenu(QStringLiteral("统计查询"));
        customerAgain = counted(statistics->addAction(QStringLiteral("客户资料")));
        supplierAgain = counted(statistics->addAction(QStringLiteral("供应商资料")));
        QMenu *help = menuBar()->addMenu(QStringLiteral("帮助"));
        help->addAction(QStringLiteral("系统帮助")); // no handler
        about = counted(help->addAction(QStringLiteral("关于")));
    }

    // Records the action in ran when it is triggered, and hands it back so that creation and
    // assignment fit on one line. A disabled QAction emits no triggered signal and therefore
    // leaves no entry.
    QAction *counted(QAction *action)
    {
        connect(action, &QAction::triggered, this, [this, action] { ran << action; });
        return action;
    }

    // Owned by the main window once it is the central widget.
    QMdiArea *area;
    QAction *customer, *supplier, *company, *customerAgain, *supplierAgain, *about;
    // Actions in the order they ran; an action that runs twice appears twice, which is how the
    // tests would notice a double run.
    QList<QAction *> ran;
};

class tst_PictureFrm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startMode_data();
    void startMode();
    void placedAndSetUpOnce();
    void sideBarListsItsGroup_data();
    void sideBarListsItsGroup();
    void commandDisabledBeforeListingIsLeftOut();
    void listItemRunsItsCommands_data();
    void listItemRunsItsCommands();
    void goAddsAddressToHistoryOnce();
    void chosenHistoryAddressOnlyNavigates();
    void emptyHomePageIsKept();
    void defaultPageFromTheAnimation();
    void slowFirstPageIsStoppedByTheTimer();
    void closingMinimises();
    void screenshot();

private:
    QMdiSubWindow *openHomePage();
    TPictureFrm *page() const { return qobject_cast<TPictureFrm *>(m_child->widget()); }
    // Null until the page has started its web view; with Show set to "n" it stays null until
    // something has to be loaded.
    const Vel::WebView *web() const { return page()->webPage(); }
    // Finds a control of the page by object name and type. A missing control ends the whole test
    // process, so callers use the result without checking for null.
    template<typename T>
    T *control(const char *name) const
    {
        T *widget = page()->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QStringList listed() const;
    QStringList history() const;
    void writeSetting(const QString &section, const QString &key, const QString &value);
    QString localPage(const QString &name, const QString &title);
    bool waitIdle();

    // Declared before m_window, so it is destroyed after it.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<MenuWindow> m_window;
    // Belongs to the MDI area, not to the test; it dangles as soon as the window holding it is
    // destroyed.
    QMdiSubWindow *m_child = nullptr;
    // Lives as long as the test object, so pages written by one test remain for the next; a page
    // written again under the same name replaces the old one.
    QTemporaryDir m_pages;
};

void tst_PictureFrm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_PictureFrm::init()
{
    // Otherwise the settings written by the previous test or data row would decide how this page
    // starts.
    QFile::remove(Vel::AppPaths::configFile(QStringLiteral("Web.ini")));
    m_window = std::make_unique<MenuWindow>();
    m_window->show();
}

void tst_PictureFrm::cleanup()
{
    // Cleared first, because destroying the window deletes the subwindow it points to.
    m_child = nullptr;
    m_window.reset();
    QVERIFY(Vel::DialogService::takeShown().isEmpty());
}

QMdiSubWindow *tst_PictureFrm::openHomePage()
{
    m_child = TPictureFrm::open(m_window->menuBar(), m_window->area);
    return m_child;
}

QStringList tst_PictureFrm::listed() const
{
    QStringList captions;
    const auto *list = control<QListWidget>("ListView1");
    for (int i = 0; i < list->count(); ++i)
        captions << list->item(i)->text();
    return captions;
}

QStringList tst_PictureFrm::history() const
{
    QStringList addresses;
    const auto *box = control<QComboBox>("ComboBox1");
    for (int i = 0; i < box->count(); ++i)
        addresses << box->itemText(i);
    return addresses;
}

// Flushed at once, so that the page finds the value in the file when it opens afterwards.
void tst_PictureFrm::writeSetting(const QString &section, const QString &key, const QString &value)
{
    Vel::IniFile settings(Vel::AppPaths::configFile(QStringLiteral("Web.ini")));
    settings.writeString(section, key, value);
    settings.flush();
}

// Writes a small page whose title identifies it once loaded, and returns its file URL as the text
// to put into the address box. Returns an empty string if the file can't be written.
QString tst_PictureFrm::localPage(const QString &name, const QString &title)
{
    QFile file(m_pages.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("<html><head><title>%1</title></head><body>%1</body></html>").arg(title).toUtf8());
    return QUrl::fromLocalFile(file.fileName()).toString();
}

// Waits up to 5 s for the web view to exist and then up to 15 s for it to stop being busy; false
// means one of the limits ran out. Idle doesn't say which page was loaded, so the callers compare
// the title or URL afterwards.
bool tst_PictureFrm::waitIdle()
{
    // The page is started once the window has been painted.
    if (!QTest::qWaitFor([this] { return web(); }, 5000))
        return false;
    auto *browser = web();
    // Loading starts a moment after the request.
    QTest::qWait(50);
    return QTest::qWaitFor([browser] { return !browser->isBusy(); }, 15000);
}

// The web page is expected for a missing key and for "y" in either case. "yes" counts as no, so
// the whole value is compared, and an empty value isn't treated like a missing one.
void tst_PictureFrm::startMode_data()
{
    QTest::addColumn<QString>("show"); // "<none>": key missing
    QTest::addColumn<bool>("showsWeb");
    QTest::newRow("missing") << "<none>" << true;
    QTest::newRow("y") << "y" << true;
    QTest::newRow("Y") << "Y" << true;
    QTest::newRow("n") << "n" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_PictureFrm::startMode()
{
    QFETCH(QString, show);
    QFETCH(bool, showsWeb);
    // The "missing" row writes nothing, while the "empty" row does write the key, with no text.
    if (show != u"<none>")
        writeSetting(QStringLiteral("Setup"), QStringLiteral("Show"), show);
    openHomePage();

    QCOMPARE(page()->windowTitle(), QStringLiteral("图形化菜单"));
    QCOMPARE(page()->showsWebPage(), showsWeb);
    QCOMPARE(control<QListWidget>("ListView1")->isVisible(), !showsWeb);
    // The timer that limits the first load runs when the page starts on the web, and not when it
    // starts on the command list.
    QCOMPARE(control<QTimer>("Timer1")->isActive(), showsWeb);
    if (showsWeb) {
        // The page shipped with the program, loaded from the program's directory.
        QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), TPictureFrm::defaultAddress());
        QVERIFY(waitIdle());
        // The start address enters the history too, without the user having typed it.
        QCOMPARE(history(), QStringList{TPictureFrm::defaultAddress()});
        auto *browser = web();
        QCOMPARE(browser->url().toString(), TPictureFrm::defaultAddress());
        QCOMPARE(browser->title(), QStringLiteral("W/7 外贸业务管理系统"));
        const auto *gauge = control<QProgressBar>("Gauge1");
        QCOMPARE(gauge->maximum(), 100);
        QCOMPARE(gauge->value(), 100);
        QVERIFY(listed().isEmpty());
    } else {
        // The first group's enabled commands; separators and the disabled
        // supplier command are left out.
        QCOMPARE(listed(), (QStringList{"客户资料", "公司设定"}));
        // Once the page has started (the movie plays), the web engine has
        // still not been started.
        QTRY_VERIFY(control<Vel::MediaPanel>("Panel3")->isPlaying());
        QVERIFY(history().isEmpty());
        QVERIFY(!web());
    }
}

void tst_PictureFrm::placedAndSetUpOnce()
{
    writeSetting(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("n"));
    openHomePage();
    // A lambda rather than a value, since the viewport changes with the window and QTRY_COMPARE
    // evaluates it anew on each attempt. A viewport of 990 by 640 gives a rectangle of 985 by 635
    // at the origin.
    const auto fitted = [this] {
        const QSize client = m_window->area->viewport()->size();
        return QRect(0, 0, client.width() - 5, client.height() - 5);
    };
    QCOMPARE(m_child->geometry(), fitted());
    // It follows the workspace until the user places it elsewhere.
    m_window->resize(1100, 760);
    QTRY_COMPARE(m_child->geometry(), fitted());
    m_child->setGeometry(10, 10, 400, 300);
    m_window->resize(900, 650);
    // The geometry is already right before the resize has been handled, so without this pause the
    // comparison could pass too early.
    QTest::qWait(50);
    QCOMPARE(m_child->geometry(), QRect(10, 10, 400, 300));

    const auto *sideBar = control<Vel::SideBar>("dxSideBar1");
    QCOMPARE(sideBar->groupCaption(), QStringLiteral("W/7系统"));
    QStringList groups;
    for (int i = 0; i < sideBar->count(); ++i)
        groups << sideBar->itemCaption(i);
    QCOMPARE(groups, (QStringList{"基础数据", "统计查询", "帮助"}));

    // Minimised and restored, the page is shown again but not set up again.
    QTRY_VERIFY(control<Vel::MediaPanel>("Panel3")->isPlaying());
    m_child->showMinimized();
    m_child->showNormal();
    // Adding the three groups a second time would give 6.
    QCOMPARE(sideBar->count(), 3);
    QVERIFY(control<Vel::MediaPanel>("Panel3")->isPlaying());
}

void tst_PictureFrm::sideBarListsItsGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("commands");
    // The supplier command appears here although its twin in the first group is disabled: each
    // action's own state counts.
    QTest::newRow("统计查询") << 1 << QStringList{"客户资料", "供应商资料"};
    QTest::newRow("帮助") << 2 << QStringList{"系统帮助", "关于"};
}

void tst_PictureFrm::sideBarListsItsGroup()
{
    QFETCH(int, group);
    QFETCH(QStringList, commands);
    openHomePage(); // on the web page
    QVERIFY(waitIdle());
    auto *sideBar = control<Vel::SideBar>("dxSideBar1");
    // The mouse event goes to the inner item view, the widget whose coordinates itemRect is used
    // with.
    QTest::mouseClick(sideBar->itemView(), Qt::LeftButton, {}, sideBar->itemRect(group).center());
    QVERIFY(!page()->showsWebPage());
    QCOMPARE(listed(), commands);

    // Renaming a group leaves its side-bar item without commands.
    m_window->menuBar()->actions().at(group)->setText(QStringLiteral("改名"));
    QTest::mouseClick(sideBar->itemView(), Qt::LeftButton, {}, sideBar->itemRect(group).center());
    QVERIFY(listed().isEmpty());
}

void tst_PictureFrm::commandDisabledBeforeListingIsLeftOut()
{
    writeSetting(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("n"));
    openHomePage();
    // Changed after the page opened with group 0 already listed as 客户资料 and 公司设定. The click must
    // list the group afresh from the present states, which swaps 公司设定 for 供应商资料.
    m_window->company->setEnabled(false);
    m_window->supplier->setEnabled(true);
    auto *sideBar = control<Vel::SideBar>("dxSideBar1");
    QTest::mouseClick(sideBar->itemView(), Qt::LeftButton, {}, sideBar->itemRect(0).center());
    QCOMPARE(listed(), (QStringList{"客户资料", "供应商资料"}));
}

void tst_PictureFrm::listItemRunsItsCommands_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("ran"); // texts of the actions run, with their group
    // One caption in two groups runs both.
    QTest::newRow("two groups") << 0 << "客户资料" << QStringList{"基础数据/客户资料", "统计查询/客户资料"};
    QTest::newRow("one") << 0 << "公司设定" << QStringList{"基础数据/公司设定"};
    // A disabled command of the same caption stays disabled.
    QTest::newRow("disabled twin") << 1 << "供应商资料" << QStringList{"统计查询/供应商资料"};
    // The command is still listed and can be chosen; it just leaves no entry in ran.
    QTest::newRow("no handler") << 2 << "系统帮助" << QStringList{};
}

void tst_PictureFrm::listItemRunsItsCommands()
{
    QFETCH(int, group);
    QFETCH(QString, command);
    QFETCH(QStringList, ran);
    writeSetting(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("n"));
    openHomePage();
    auto *sideBar = control<Vel::SideBar>("dxSideBar1");
    QTest::mouseClick(sideBar->itemView(), Qt::LeftButton, {}, sideBar->itemRect(group).center());

    auto *list = control<QListWidget>("ListView1");
    const QList<QListWidgetItem *> found = list->findItems(command, Qt::MatchExactly);
    // The caption must be there exactly once, or the click below could land on the wrong item.
    QCOMPARE(found.size(), 1);
    const QPoint at = list->visualItemRect(found.first()).center();
    // A click followed by a double click must run the command once in total: the row "one" expects
    // a single entry after both.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);

    QStringList texts;
    // Twin actions have the same text, so the title of the menu that created the action, its
    // parent, is put in front, as in "统计查询/客户资料".
    for (const QAction *action : std::as_const(m_window->ran))
        texts << qobject_cast<QMenu *>(action->parent())->title() + u'/' + action->text();
    QCOMPARE(texts, ran);

    // Enter on the chosen item runs it too.
    m_window->ran.clear();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(m_window->ran.size(), ran.size());
}

void tst_PictureFrm::goAddsAddressToHistoryOnce()
{
    writeSetting(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("n"));
    openHomePage();
    const QString first = localPage(QStringLiteral("first.html"), QStringLiteral("第一页"));
    auto *box = control<QComboBox>("ComboBox1");
    box->setEditText(first);
    QTest::keyClick(box, Qt::Key_Return);
    // The page opened on the command list; entering an address switches it to the web page.
    QVERIFY(page()->showsWebPage());
    QVERIFY(waitIdle());
    QCOMPARE(web()->title(), QStringLiteral("第一页"));

    // The same address again, once by Enter, once by "转向": no second entry.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY(waitIdle());
    QTest::mouseClick(control<QToolButton>("SpeedButton1"), Qt::LeftButton);
    QVERIFY(waitIdle());
    // Three requests for the first address have left one entry.
    QCOMPARE(history(), QStringList{first});

    const QString second = localPage(QStringLiteral("second.html"), QStringLiteral("第二页"));
    box->setEditText(second);
    QTest::mouseClick(control<QToolButton>("SpeedButton1"), Qt::LeftButton);
    QVERIFY(waitIdle());
    // New addresses are appended, so the history keeps the order of entry.
    QCOMPARE(history(), (QStringList{first, second}));
    QCOMPARE(web()->title(), QStringLiteral("第二页"));
}

void tst_PictureFrm::chosenHistoryAddressOnlyNavigates()
{
    writeSetting(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("n"));
    openHomePage();
    const QString first = localPage(QStringLiteral("first.html"), QStringLiteral("第一页"));
    const QString second = localPage(QStringLiteral("second.html"), QStringLiteral("第二页"));
    auto *box = control<QComboBox>("ComboBox1");
    for (const QString &address : {first, second}) {
        box->setEditText(address);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(waitIdle());
    }
    // Back to the command list, then the first address from the drop-down.
    auto *sideBar = control<Vel::SideBar>("dxSideBar1");
    QTest::mouseClick(sideBar->itemView(), Qt::LeftButton, {}, sideBar->itemRect(0).center());
    control<QProgressBar>("Gauge1")->setValue(42);
    box->setCurrentIndex(0);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so the signal
    // is sent by hand to stand for picking from the drop-down.
    emit box->activated(0);
    QVERIFY(waitIdle());

    auto *browser = web();
    QCOMPARE(browser->title(), QStringLiteral("第一页"));
    // Unlike Enter or "转向", a choice from the history loads the page behind the command list and
    // leaves the list in view.
    QVERIFY(!page()->showsWebPage());
    QCOMPARE(history(), (QStringList{first, second}));
}

void tst_PictureFrm::emptyHomePageIsKept()
{
    openHomePage();
    QVERIFY(waitIdle());
    auto *box = control<QComboBox>("ComboBox1");
    box->setEditText(QString());
    QTest::mouseClick(control<QToolButton>("SpeedButton2"), Qt::LeftButton); // "设为主页"
    QCOMPARE(Vel::IniFile(Vel::AppPaths::configFile(QStringLiteral("Web.ini")))
                 .readString(QStringLiteral("HomePage"), QStringLiteral("URL"), QStringLiteral("<none>")),
             QString());

    // Another address is put in the box so that the home button has something to replace.
    box->setEditText(localPage(QStringLiteral("other.html"), QStringLiteral("别页")));
    QTest::mouseClick(control<QToolButton>("SpeedButton3"), Qt::LeftButton); // "转到主页"
    QCOMPARE(box->currentText(), QString());
    QVERIFY(waitIdle());
    // An empty address ends up as the blank page, not as the default page.
    QCOMPARE(web()->url().toString(), QStringLiteral("about:blank"));

    // A set home page is where "转到主页" goes, also after a new start.
    const QString home = localPage(QStringLiteral("home.html"), QStringLiteral("我的主页"));
    box->setEditText(home);
    QTest::mouseClick(control<QToolButton>("SpeedButton2"), Qt::LeftButton);
    // Stands for a restart: Web.ini is kept because init doesn't run in between. The old window is
    // deleted together with its page, so m_child is invalid until openHomePage sets it again.
    m_window = std::make_unique<MenuWindow>();
    m_window->show();
    openHomePage();
    QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), home);
    QVERIFY(waitIdle());
    QCOMPARE(web()->title(), QStringLiteral("我的主页"));
}

void tst_PictureFrm::defaultPageFromTheAnimation()
{
    writeSetting(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("n"));
    // A home page different from the default one, so that the check below proves the animation
    // leads to the default address and ignores the setting.
    writeSetting(QStringLiteral("HomePage"), QStringLiteral("URL"), localPage(QStringLiteral("set.html"), QStringLiteral("设定")));
    openHomePage();
    QTest::mouseClick(control<Vel::MediaPanel>("Panel3"), Qt::LeftButton);
    QVERIFY(page()->showsWebPage());
    QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), TPictureFrm::defaultAddress());
    QVERIFY(waitIdle());
    QCOMPARE(web()->url().toString(), TPictureFrm::defaultAddress());
}

void tst_PictureFrm::slowFirstPageIsStoppedByTheTimer()
{
    // A server that accepts and never answers keeps the page loading.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // The sockets belong to the server; they are collected to show that a connection came in, and
    // nothing is ever read or written on them.
    QList<QTcpSocket *> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] { held << silent.nextPendingConnection(); });
    // The system picks a free port in listen, so the address can be built only after that call.
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
    writeSetting(QStringLiteral("HomePage"), QStringLiteral("URL"), address);

    m_child = TPictureFrm::open(m_window->menuBar(), m_window->area);
    QTRY_VERIFY(web());
    auto *browser = web();
    QTRY_VERIFY(browser->isBusy());
    QCOMPARE(page()->cursor().shape(), Qt::WaitCursor);
    // Ten seconds, as the program has them.
    QTRY_VERIFY_WITH_TIMEOUT(!browser->isBusy(), 13000);
    QVERIFY(!control<QTimer>("Timer1")->isActive());
    QCOMPARE(page()->cursor().shape(), Qt::ArrowCursor);
    // The browser did reach the server, so the load was really waiting for an answer and hadn't
    // simply been refused.
    QVERIFY(!held.isEmpty());
}

void tst_PictureFrm::closingMinimises()
{
    openHomePage();
    QVERIFY(waitIdle());
    // Becomes null if the subwindow is deleted, which the plain pointer m_child couldn't show.
    QPointer<QMdiSubWindow> child = m_child;
    // close() returns false when the close event is refused.
    QVERIFY(!child->close());
    QVERIFY(child);
    QVERIFY(child->isMinimized());
    QCOMPARE(m_window->area->subWindowList().size(), 1);
}

void tst_PictureFrm::screenshot()
{
    writeSetting(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("n"));
    openHomePage();
    // Waits for a first movie frame, so that the picture doesn't show an empty panel.
    QTRY_VERIFY_WITH_TIMEOUT(!control<Vel::MediaPanel>("Panel3")->currentFrame().isNull(), 5000);
    // Checks that the image could be saved, not what it looks like.
    QVERIFY(m_window->grab().save(Vel::AppPaths::programPath(QStringLiteral("homepage.png"))));
}

int main(int argc, char **argv)
{
    Vel::WebView::prepareProcess(true);
    QApplication app(argc, argv);
    // Declared after the application and so destroyed before it; widgets the test still held would
    // need the QApplication to exist.
    tst_PictureFrm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picturefrm.moc"
