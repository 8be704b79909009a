#include "XvfbDisplay.h"

XvfbDisplay::XvfbDisplay()
{
    // Xvfb picks a free display and writes its number where -displayfd
    // says: its standard output, read here.
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(10000))
        qFatal("cannot start Xvfb: %s", qPrintable(m_server.errorString()));
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(30000))
            qFatal("Xvfb named no display");
    }
    m_name = u':' + QString::fromLatin1(m_server.readLine()).trimmed();
}

XvfbDisplay::~XvfbDisplay()
{
    m_server.terminate();
    if (!m_server.waitForFinished(10000))
        m_server.kill();
}
