#include "UrlOpener.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace Vel {

namespace {

UrlOpener::Opener &currentOpener()
{
    static UrlOpener::Opener opener;
    return opener;
}

bool isWebScheme(const QString &scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

QUrl UrlOpener::mailUrl(const QString &address)
{
    // Everything but the at sign is encoded, so an address cannot smuggle
    // in headers (?cc=, &body=) or further recipients.
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(address.trimmed(), "@"), QUrl::StrictMode);
}

QUrl UrlOpener::webUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // "name:" starts a scheme unless it is a host followed by a port.
    static const QRegularExpression schemePrefix(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(?!\\d+(/|$))"));
    const QRegularExpressionMatch scheme = schemePrefix.match(trimmed);
    if (scheme.hasMatch() && !isWebScheme(scheme.captured(1)))
        return {};
    const QUrl url(scheme.hasMatch() ? trimmed : QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !isWebScheme(url.scheme()))
        return {};
    return url;
}

bool UrlOpener::openMail(const QString &address)
{
    return open(mailUrl(address));
}

bool UrlOpener::openWeb(const QString &text)
{
    return open(webUrl(text));
}

void UrlOpener::setOpener(Opener opener)
{
    currentOpener() = std::move(opener);
}

bool UrlOpener::open(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (const Opener &opener = currentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace Vel
