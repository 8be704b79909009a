#pragma once

#include <platform/media/MediaPlayer.h>

#include <QMediaPlayer>
#include <QVideoSink>

// Qt Multimedia's player behind Vel::MediaPlayer, its frames taken from a
// video sink as pictures.
class VideoPlayer : public Vel::MediaPlayer
{
    Q_OBJECT

public:
    explicit VideoPlayer(QObject *parent = nullptr);

    bool isAvailable() const { return m_player.isAvailable(); }

    void play(const QString &fileName) override;
    void restart() override;
    void stop() override;
    bool isPlaying() const override;

private:
    // The sink outlives the player that draws into it.
    QVideoSink m_sink;
    QMediaPlayer m_player;
};
