#include "BlackPanel.h"

#include <tests/support/MappedLibraries.h>

#include <platform/media/MediaPanel.h>
#include <platform/system/LibraryLoader.h>
#include <platform/windows/DialogService.h>

#include <QtTest>

// A media panel in a program whose directory lacks the media player's
// library: the build puts this test where that library is not.
class tst_MediaWithoutPlayer : public QObject
{
    Q_OBJECT

private slots:
    void playableClipLeavesPanelBlack();
};

void tst_MediaWithoutPlayer::playableClipLeavesPanelBlack()
{
    const QString clip = QStringLiteral(PLAYABLE_CLIP);
    QVERIFY(QFileInfo(clip).isFile());
    QVERIFY(!QFileInfo::exists(Vel::LibraryLoader::pathOf(QStringLiteral("VelmoraMediaPlayer"))));

    Vel::DialogService::setScripted(true);
    Vel::MediaPanel panel;
    panel.resize(94, 60);
    panel.show();
    QVERIFY(!panel.play(clip));
    verifyBlackAndSilent(panel);
    QVERIFY(!MappedLibraries::contains("libQt6Multimedia.so"));
}

QTEST_MAIN(tst_MediaWithoutPlayer)
#include "tst_mediawithoutplayer.moc"
