#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

class QIODevice;
class QImage;

// Writes a Motion-JPEG AVI: one video stream, every frame a key frame.
// Media players of every desktop read this oldest of video formats.
class AviWriter
{
public:
    AviWriter(QSize frameSize, int framesPerSecond);

    // The image is scaled to the frame size if it differs.
    void addFrame(const QImage &image);
    bool write(QIODevice &device) const;

private:
    QSize m_size;
    int m_fps;
    QList<QByteArray> m_frames;
};
