#include "VideoPlayer.h"

#include <QUrl>
#include <QVideoFrame>

#include <memory>

VideoPlayer::VideoPlayer(QObject *parent)
    : Vel::MediaPlayer(parent)
{
    m_player.setVideoOutput(&m_sink);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        const QImage image = frame.toImage();
        if (!image.isNull())
            emit frameChanged(image);
    });
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit endReached();
    });
    // An error stops the clip; the panel keeps its last picture.
    connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, &QMediaPlayer::stop);
}

void VideoPlayer::play(const QString &fileName)
{
    m_player.setSource(QUrl::fromLocalFile(fileName));
    m_player.play();
}

void VideoPlayer::restart()
{
    m_player.setPosition(0);
    m_player.play();
}

void VideoPlayer::stop()
{
    m_player.stop();
    m_player.setSource({});
}

bool VideoPlayer::isPlaying() const
{
    return m_player.playbackState() == QMediaPlayer::PlayingState;
}

extern "C" Q_DECL_EXPORT Vel::MediaPlayer *createMediaPlayer(QObject *parent)
{
    // The FFmpeg backend plays with the codec libraries alone; GStreamer
    // needs plugin packages that a desktop may lack, and then stalls instead
    // of failing. A backend chosen in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    auto player = std::make_unique<VideoPlayer>();
    if (!player->isAvailable())
        return nullptr;
    player->setParent(parent);
    return player.release();
}
