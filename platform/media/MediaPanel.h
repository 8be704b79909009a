#pragma once

#include <platform/core/PlatformExport.h>

#include <QFrame>
#include <QImage>

namespace Vel {

class MediaPlayer;

// A black panel that plays a video file in a loop, scaled to fit. A missing
// or unplayable file, or a machine without a media player, leaves the panel
// black and says nothing: the animation is decoration.
class VELMORA_PLATFORM_EXPORT MediaPanel : public QFrame
{
    Q_OBJECT

public:
    explicit MediaPanel(QWidget *parent = nullptr);
    ~MediaPanel() override;

    // False when the file is missing or no player can be made.
    bool play(const QString &fileName);
    void stop();

    bool isPlaying() const;
    // How often the clip has started again after reaching its end.
    int restarts() const { return m_restarts; }
    QImage currentFrame() const { return m_frame; }

signals:
    void frameShown();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showFrame(const QImage &frame);
    void restartAtEnd();

    // Made at the first play, so that a panel never played loads no player.
    MediaPlayer *m_player = nullptr;
    QImage m_frame;
    int m_restarts = 0;
};

} // namespace Vel
