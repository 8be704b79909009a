/*
 * Takes the ShowAbout entry from the Creditpane library and checks the about box from outside: its
 * texts, links, animation and lifetime. A callback queued in DialogService before the call works
 * on the open dialog, and it has to have run when the entry returns, because results are compared
 * straight after. Settings reach the box through Creditpane.ini, and the links it opens land in
 * m_opened instead of a browser. Both are cleared before each data row.
 */
#include <tests/support/TestIsolation.h>

#include <platform/core/ModuleEntries.h>
#include <platform/media/MediaPanel.h>
#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>
#include <platform/system/LibraryLoader.h>
#include <platform/system/UrlOpener.h>
#include <platform/windows/DialogService.h>

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using Vel::DialogService;

// Drives the about box through the library's entry, as the program does.
class tst_About : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void textsFromArguments_data();
    void textsFromArguments();
    void supportMailAndWebLink_data();
    void supportMailAndWebLink();
    void animationPlaysWhileShown();
    void eachCallShowsANewWindow();

private:
    // Calls ShowAbout; `inspect` runs while the window is shown.
    void showAbout(QObject *owner, const std::function<void(QDialog *)> &inspect,
                   const QString &description = QStringLiteral("说明"));
    void configure(const QString &key, const QString &value);
    // Searches by object name and type at any depth below the dialog. A miss ends the whole run
    // through qFatal, so callers use the result without a null check.
    template<typename T>
    static T *control(QDialog *about, const char *name)
    {
        T *widget = about->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    // Declared first and so destroyed last, after the library loader.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<Vel::LibraryLoader> m_creditpane;
    // Points into the loaded library and may be called only while that library stays loaded.
    Vel::Entries::ShowAbout m_showAbout = nullptr;
    QList<QUrl> m_opened;
};

void tst_About::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    m_creditpane = std::make_unique<Vel::LibraryLoader>(QStringLiteral("Creditpane"));
    m_showAbout = m_creditpane->entry<Vel::Entries::ShowAbout>("ShowAbout");
    QVERIFY2(m_showAbout, qPrintable(m_creditpane->errorString()));
    m_creditpane->keepLoaded();
    Vel::UrlOpener::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

// QtTest runs this before each data row, not just each test. Removing the file brings back the
// default texts and links; when there is no file, remove() merely returns false.
void tst_About::init()
{
    DialogService::reset();
    QFile::remove(Vel::AppPaths::configFile(QStringLiteral("Creditpane.ini")));
    m_opened.clear();
}

void tst_About::showAbout(QObject *owner, const std::function<void(QDialog *)> &inspect, const QString &description)
{
    // Queued before the entry is called, since the code after that call expects the dialog to have
    // been inspected and closed.
    DialogService::queueDialog([inspect](QDialog *about) {
        inspect(about);
        about->reject();
    });
    m_showAbout(owner, QStringLiteral("关于 W/7  -Velmora 外贸版"), description, QStringLiteral("系统管理员"),
                QStringLiteral("维尔摩拉贸易"), QStringLiteral("v1.0.0.2713"), QStringLiteral("2004.7"));
}

void tst_About::configure(const QString &key, const QString &value)
{
    Vel::IniFile settings(Vel::AppPaths::configFile(QStringLiteral("Creditpane.ini")));
    settings.writeString(QStringLiteral("About"), key, value);
    // Puts the value on disk before the test shows the box.
    settings.flush();
}

void tst_About::textsFromArguments_data()
{
    QTest::addColumn<QString>("holder"); // configured rights holder, empty: the default
    QTest::addColumn<QString>("rightsLine");
    // "2004.7" is the last argument showAbout passes to the entry; only the name behind it depends
    // on the configured holder.
    QTest::newRow("default holder") << "" << "版权所有 2004.7   维尔摩拉软件";
    QTest::newRow("configured holder") << "某某科技" << "版权所有 2004.7   某某科技";
}

void tst_About::textsFromArguments()
{
    QFETCH(QString, holder);
    QFETCH(QString, rightsLine);
    if (!holder.isEmpty())
        configure(QStringLiteral("RightsHolder"), holder);
    QWidget owner;
    QStringList seen;
    // The callback just collects, and the comparison stands outside it: a failing QCOMPARE returns
    // from the function it is in, which here would be the lambda, and the test would run on. A
    // block count of 2 shows that the line break in the description splits it into two paragraphs.
    showAbout(&owner, [&seen](QDialog *about) {
        const auto *memo = control<QPlainTextEdit>(about, "CR_Desc");
        seen << about->windowTitle() << memo->toPlainText() << QString::number(memo->document()->blockCount())
             << (memo->isReadOnly() ? "read-only" : "editable") << control<QLabel>(about, "Name")->text()
             << control<QLabel>(about, "Company")->text() << control<QLabel>(about, "Version")->text()
             << control<QLabel>(about, "ID")->text()
             << (about->minimumSize() == QSize(565, 446) && about->maximumSize() == QSize(565, 446) ? "fixed" : "sizable")
             << ((about->windowFlags() & Qt::WindowStaysOnTopHint) ? "on top" : "below");
    }, QStringLiteral("第一行\n第二行"));
    QCOMPARE(seen, (QStringList{"关于 W/7  -Velmora 外贸版", "第一行\n第二行", "2", "read-only", "系统管理员",
                                "维尔摩拉贸易", "v1.0.0.2713", rightsLine, "fixed", "on top"}));
    const auto shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("TAbout"));
}

void tst_About::supportMailAndWebLink_data()
{
    QTest::addColumn<QString>("mail"); // configured, empty: the default
    QTest::addColumn<QString>("web");
    QTest::addColumn<QByteArray>("mailUrl");
    QTest::addColumn<QByteArray>("webUrl");
    QTest::newRow("defaults") << "" << "" << QByteArray("mailto:support@velmora.example")
                              << QByteArray("https://www.velmora.example");
    QTest::newRow("configured") << "help@trade.cn" << "www.trade.cn" << QByteArray("mailto:help@trade.cn")
                                << QByteArray("http://www.trade.cn");
    // Headers cannot ride in on the address, nor another program on the link.
    QTest::newRow("smuggled") << "a@b.cn?cc=x@y.z" << "file:///etc/passwd"
                              << QByteArray("mailto:a@b.cn%3Fcc%3Dx@y.z") << QByteArray();
}

void tst_About::supportMailAndWebLink()
{
    QFETCH(QString, mail);
    QFETCH(QString, web);
    QFETCH(QByteArray, mailUrl);
    QFETCH(QByteArray, webUrl);
    if (!mail.isEmpty())
        configure(QStringLiteral("SupportMail"), mail);
    if (!web.isEmpty())
        configure(QStringLiteral("WebAddress"), web);
    QWidget owner;
    showAbout(&owner, [](QDialog *about) {
        QTest::mouseClick(control<QPushButton>(about, "Button1"), Qt::LeftButton);
        auto *link = control<QLabel>(about, "Label12");
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    });
    QList<QByteArray> opened;
    for (const QUrl &url : std::as_const(m_opened))
        opened << url.toEncoded();
    // Mail comes first because Button1 is clicked first. With an empty webUrl the click on the
    // link must open nothing, which leaves one entry.
    QList<QByteArray> expected{mailUrl};
    if (!webUrl.isEmpty())
        expected << webUrl;
    QCOMPARE(opened, expected);
}

void tst_About::animationPlaysWhileShown()
{
    QWidget owner;
    bool played = false;
    bool closeButtonCloses = false;
    Vel::MediaPanel *panel = nullptr;
    // Queues its own callback instead of using showAbout, because the box has to be closed by its
    // button here and not by reject().
    DialogService::queueDialog([&](QDialog *about) {
        panel = control<Vel::MediaPanel>(about, "Panel2");
        // Keeps the event loop running for up to five seconds and returns as soon as the panel has
        // a frame.
        played = QTest::qWaitFor([panel] { return !panel->currentFrame().isNull(); }, 5000);
        QTest::mouseClick(control<QPushButton>(about, "Button2"), Qt::LeftButton); // "&E 关闭"
        closeButtonCloses = about->isHidden();
    });
    m_showAbout(&owner, QStringLiteral("关于"), {}, {}, {}, {}, {});
    QVERIFY(played);
    QVERIFY(closeButtonCloses);
    QVERIFY(panel);
    // Closing hides the box but leaves it with its owner, so the panel can still be asked whether
    // it stopped.
    QVERIFY(!panel->isPlaying());
}

void tst_About::eachCallShowsANewWindow()
{
    QWidget owner;
    // A QPointer turns null when its dialog is deleted, so a window freed on closing is noticed
    // instead of leaving a dangling pointer.
    QList<QPointer<QDialog>> windows;
    for (int i = 0; i < 2; ++i)
        showAbout(&owner, [&windows](QDialog *about) { windows << about; });
    QCOMPARE(windows.size(), 2);
    // Counts only together with the next check: a deleted first window would be null and differ as
    // well.
    QVERIFY(windows.at(0) != windows.at(1));
    // The first stays with its owner; the owner frees both.
    QVERIFY(windows.at(0));
    QCOMPARE(windows.at(0)->parent(), &owner);
    QVERIFY(windows.at(0)->isHidden());
}

QTEST_MAIN(tst_About)

#include "tst_about.moc"
