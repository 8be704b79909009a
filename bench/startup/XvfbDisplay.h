#pragma once

#include <QProcess>
#include <QString>

// A virtual X display of its own for as long as it lives: the programs
// started on it meet what they meet on a user's screen (the xcb platform,
// OpenGL libraries and all), with no screen to share.
class XvfbDisplay
{
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // ":<number>", for DISPLAY.
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};
