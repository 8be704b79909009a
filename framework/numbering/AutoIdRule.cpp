#include "AutoIdRule.h"

#include "NumberPicture.h"

namespace {

bool isDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'y': case u'm': case u'd': case u'h': case u'n': case u's': case u'z':
        return true;
    default:
        return false;
    }
}

// text was written by part as it stands, or, for the date part, by its
// picture at some moment: a digit for each date letter, a separator for
// "/" and ":", every other character as it is. Pictures whose output is as
// long as the picture are the ones that keep the running number in place.
bool partShapes(QStringView text, const QString &part, bool isDate)
{
    if (text.size() != part.size())
        return false;
    if (!isDate)
        return text.compare(part, Qt::CaseInsensitive) == 0;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar p = part.at(i);
        const QChar c = text.at(i);
        if (isDateLetter(p) ? !c.isDigit() : (p == u'/' || p == u':') ? c.isLetterOrNumber() : c.toLower() != p.toLower())
            return false;
    }
    return true;
}

} // namespace

int AutoIdRule::runningStart() const
{
    return int((qz + zz + hz).size() + NumberPicture::leadingText(autoFormat).size()) + 1;
}

qint64 AutoIdRule::runningNumberOf(const QString &key) const
{
    const qsizetype start = runningStart() - 1;
    const qsizetype end = key.size() - tailLength();
    qsizetype at = start;
    while (at < end && key.at(at) >= u'0' && key.at(at) <= u'9')
        ++at;
    const qsizetype digits = at - start;
    if (digits < 1 || digits > MaxRunDigits)
        return 0;
    return QStringView(key).sliced(start, digits).toLongLong();
}

bool AutoIdRule::shapes(const QString &key) const
{
    const QString datePart = datePos.toUpper();
    const QString lead = NumberPicture::leadingText(autoFormat);
    qsizetype at = 0;
    const std::pair<const QString &, const char *> parts[] = {{qz, "QZ"}, {zz, "ZZ"}, {hz, "HZ"}, {lead, ""}};
    for (const auto &[part, name] : parts) {
        if (!partShapes(QStringView(key).mid(at, part.size()), part, datePart == QLatin1String(name)))
            return false;
        at += part.size();
    }
    if (key.size() - at < wz.size())
        return false;
    return partShapes(QStringView(key).last(wz.size()), wz, datePart == u"WZ");
}
