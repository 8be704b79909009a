/*
 * Shows the frames of a video in a black frame and starts the clip again at each end. play() makes
 * the player once and connects its signals; from then on showFrame() keeps each picture and asks
 * for a repaint, and paintEvent() draws the one kept last.
 */
#include "MediaPanel.h"

#include "MediaPlayer.h"

#include <QFileInfo>
#include <QPainter>

namespace Vel {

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
    // Stopped while the panel is still whole; the player, its child, is deleted later by the base
    // class.
    stop();
}

bool MediaPanel::play(const QString &fileName)
{
    stop();
    if (!QFileInfo(fileName).isFile())
        return false;
    // Connected only when made: connecting at every play would restart the clip several times at
    // one end.
    if (!m_player) {
        m_player = MediaPlayer::create(this);
        if (!m_player)
            return false;
        connect(m_player, &MediaPlayer::frameChanged, this, &MediaPanel::showFrame);
        connect(m_player, &MediaPlayer::endReached, this, &MediaPanel::restartAtEnd);
    }
    m_player->play(QFileInfo(fileName).absoluteFilePath());
    return true;
}

void MediaPanel::stop()
{
    if (m_player)
        m_player->stop();
}

bool MediaPanel::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

void MediaPanel::restartAtEnd()
{
    // Only a clip that played to its end starts again; a failed one stays
    // stopped.
    ++m_restarts;
    m_player->restart();
}

void MediaPanel::showFrame(const QImage &frame)
{
    m_frame = frame;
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
    // A 1920x1080 frame in an 800x600 area becomes 800x450, drawn 75 pixels down.
    const QSize size = m_frame.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                       size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}

} // namespace Vel
