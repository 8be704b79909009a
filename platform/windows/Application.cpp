/*
 * Sets up the Qt application object and turns exceptions into error boxes. The constructor fixes
 * the names, Qt's own texts, the icon and the native event filter. Afterwards notify() wraps event
 * delivery and reported() wraps a single command; both end in showException(), which hands the
 * text to DialogService.
 */
#include "Application.h"

#include "DialogService.h"
#include "ModalForward.h"
#include <platform/core/VelmoraError.h>

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

namespace Vel {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationName(QStringLiteral("Velmora"));

    // The system speaks Chinese whatever the desktop's language, so Qt's own
    // texts (standard buttons, edit menus) do too.
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    setWindowIcon(programIcon());
    // installNativeEventFilter() takes no ownership, so static storage keeps the filter alive
    // after the constructor returns.
    static ModalForward modalForward;
    installNativeEventFilter(&modalForward);
}

QIcon Application::programIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
        // Measures are fractions of size, so the mark keeps its proportions: at 48 pixels the
        // corner radius is 8 and the ribbon runs from about 34.6 down to 40.3.
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        // A white "V" over a gold ribbon: the trader's mark.
        painter.setBrush(QColor(0xe8, 0xb9, 0x3a));
        painter.drawRect(QRectF(0, size * 0.72, size, size * 0.12));
        QPen pen(Qt::white, size * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QPointF v[] = {{size * 0.24, size * 0.2}, {size * 0.5, size * 0.66}, {size * 0.76, size * 0.2}};
        painter.drawPolyline(v, 3);
        // The painter must let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showException(e);
    }
    // An event whose handler threw counts as not handled.
    return false;
}

void Application::showException(const std::exception &e)
{
    // A VelmoraError gives its text as a QString; what() of other exceptions is read in the local
    // 8-bit encoding.
    const auto *velmora = dynamic_cast<const VelmoraError *>(&e);
    DialogService::error(velmora ? velmora->message() : QString::fromLocal8Bit(e.what()));
}

void Application::reported(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &e) {
        showException(e);
    }
}

} // namespace Vel
