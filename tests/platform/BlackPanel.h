#pragma once

#include <platform/media/MediaPanel.h>
#include <platform/windows/DialogService.h>

#include <QtTest>

// A panel refused a clip stays black and says nothing: no picture, nothing
// playing a moment later, no message. Dialogs must be scripted.
inline void verifyBlackAndSilent(Vel::MediaPanel &panel)
{
    QTest::qWait(200);
    QVERIFY(!panel.isPlaying());
    QVERIFY(panel.currentFrame().isNull());
    QVERIFY(Vel::DialogService::takeShown().isEmpty());
    QCOMPARE(panel.grab().toImage().pixelColor(panel.rect().center()), QColor(Qt::black));
}
