// platform/media: the animations and the web page, through libraries loaded when first needed.
#pragma once

#include <platform/core/PlatformExport.h>

#include <QImage>
#include <QObject>

namespace Vel {

// Plays a video file and hands on its pictures. Qt Multimedia behind it is
// large and slow to load, so it lives in a library of its own that is
// loaded when a movie is first played; a program that never plays one never
// loads it.
class VELMORA_PLATFORM_EXPORT MediaPlayer : public QObject
{
    Q_OBJECT

public:
    // A player owned by parent; null when the library cannot be loaded or
    // the machine has no media backend.
    static MediaPlayer *create(QObject *parent);

    // Plays an existing file from its start.
    virtual void play(const QString &fileName) = 0;
    // Plays the current file again from its start.
    virtual void restart() = 0;
    // Stops and lets go of the file.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

signals:
    void frameChanged(const QImage &frame);
    // The file played to its end; a failure stops it without this.
    void endReached();

protected:
    using QObject::QObject;
};

} // namespace Vel
