#include "MediaPanel.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace Vel {

namespace {

// The FFmpeg backend plays with the codec libraries alone; GStreamer needs
// plugin packages that a desktop may lack, and then stalls instead of
// failing. A backend chosen in the environment is kept.
void preferFfmpegBackend()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

} // namespace

MediaPanel::MediaPanel(QWidget *parent)
    : QFrame(parent)
{
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

MediaPanel::~MediaPanel()
{
    stop();
}

bool MediaPanel::play(const QString &fileName)
{
    stop();
    if (!QFileInfo(fileName).isFile())
        return false;
    if (!m_player) {
        preferFfmpegBackend();
        m_player = new QMediaPlayer(this);
        if (!m_player->isAvailable()) {
            delete std::exchange(m_player, nullptr);
            return false;
        }
        m_sink = new QVideoSink(this);
        m_player->setVideoOutput(m_sink);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, &MediaPanel::showFrame);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                restartAtEnd();
        });
        // An error stops the clip; the panel keeps its last picture.
        connect(m_player, &QMediaPlayer::errorOccurred, m_player, &QMediaPlayer::stop);
    }
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    m_player->play();
    return true;
}

void MediaPanel::stop()
{
    if (!m_player)
        return;
    m_player->stop();
    m_player->setSource({});
}

bool MediaPanel::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MediaPanel::restartAtEnd()
{
    // Only a clip that played to its end starts again; a failed one stays
    // stopped.
    ++m_restarts;
    m_player->setPosition(0);
    m_player->play();
}

void MediaPanel::showFrame(const QVideoFrame &frame)
{
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    m_frame = image;
    update();
    emit frameShown();
}

void MediaPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    const QRect area = contentsRect();
    const QSize size = m_frame.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                       size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}

} // namespace Vel
