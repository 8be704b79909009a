/*
 * Plays the same short clip in a MediaPanel and checks what the panel reports and which libraries
 * the process has mapped. Qt Test runs the slots in the order they are declared, and the library
 * check counts on that: once a clip has played, the multimedia library may stay mapped.
 */
#include "BlackPanel.h"

#include <tests/support/MappedLibraries.h>

#include <platform/media/MediaPanel.h>
#include <platform/system/AppPaths.h>
#include <platform/windows/DialogService.h>

#include <QtTest>

// Plays the clips the build draws beside the program.
class tst_MediaPanel : public QObject
{
    Q_OBJECT

private slots:
    // First: it needs a process where nothing has played yet.
    void multimediaLoadsAtFirstPlay();
    void missingFileLeavesPanelBlack_data();
    void missingFileLeavesPanelBlack();
    void clipLoopsUntilStopped();
};

void tst_MediaPanel::multimediaLoadsAtFirstPlay()
{
    Vel::MediaPanel panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // A refused file must not pull in the multimedia library, so the failing play comes before the
    // one that works.
    QVERIFY(!panel.play(Vel::AppPaths::programPath(QStringLiteral("missing.avi"))));
    QVERIFY(!MappedLibraries::contains("libQt6Multimedia.so"));

    QVERIFY(panel.play(Vel::AppPaths::programPath(QStringLiteral("About.avi"))));
    QVERIFY(MappedLibraries::contains("VelmoraMediaPlayer.so"));
    QVERIFY(MappedLibraries::contains("libQt6Multimedia.so"));
}

void tst_MediaPanel::missingFileLeavesPanelBlack_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("no such file") << Vel::AppPaths::programPath(QStringLiteral("missing.avi"));
    // A directory does exist, so a bare test for existence would let this path through.
    QTest::newRow("a directory") << Vel::AppPaths::programDir();
    QTest::newRow("empty name") << QString();
}

void tst_MediaPanel::missingFileLeavesPanelBlack()
{
    QFETCH(QString, fileName);
    Vel::DialogService::setScripted(true);
    Vel::MediaPanel panel;
    panel.resize(94, 60);
    panel.show();
    QVERIFY(!panel.play(fileName));
    verifyBlackAndSilent(panel);
}

void tst_MediaPanel::clipLoopsUntilStopped()
{
    Vel::MediaPanel panel;
    panel.resize(129, 57);
    panel.show();
    QVERIFY(panel.play(Vel::AppPaths::programPath(QStringLiteral("About.avi"))));
    QTRY_VERIFY_WITH_TIMEOUT(!panel.currentFrame().isNull(), 5000);
    // The panel is 129 by 57, the frame 128 by 56.
    QCOMPARE(panel.currentFrame().size(), QSize(128, 56));

    // The clip lasts 2.5 seconds; at its end it starts again.
    QTRY_VERIFY_WITH_TIMEOUT(panel.restarts() >= 1, 8000);
    QVERIFY(panel.isPlaying());

    panel.stop();
    QVERIFY(!panel.isPlaying());
    const int restarts = panel.restarts();
    // Three seconds outlast the 2.5-second clip, so one still looping would add a restart.
    QTest::qWait(3000);
    QCOMPARE(panel.restarts(), restarts);
}

QTEST_MAIN(tst_MediaPanel)
#include "tst_mediapanel.moc"
