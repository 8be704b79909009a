#include "HelpCode.h"

#include <QStringEncoder>

#include <iterator>

namespace {

#include "pinyin_gbk.inc"

constexpr int indexRows = 126;
constexpr int indexColumns = 191;
static_assert(std::size(gbkPinyinIndex) == indexRows * indexColumns);

// Row 0xA6 holds the Greek capitals at trail 0xA1 and the small letters at
// trail 0xC1, in the same order.
constexpr const char *greekLetters[24] = {
    "a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
    "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o",
};

// Row 0xA2: the numbered symbols stand for their number. Each run of trail
// bytes counts from 1.
QString numberedForm(uchar trail)
{
    struct Run { uchar first; uchar last; };
    static constexpr Run runs[] = {
        {0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC},
    };
    for (const Run &run : runs) {
        if (trail >= run.first && trail <= run.last)
            return QString::number(trail - run.first + 1);
    }
    return {};
}

QString greekLetter(uchar trail)
{
    if (trail >= 0xA1 && trail <= 0xB8)
        return QLatin1StringView(greekLetters[trail - 0xA1]);
    if (trail >= 0xC1 && trail <= 0xD8)
        return QLatin1StringView(greekLetters[trail - 0xC1]);
    return {};
}

// Row 0xA3 repeats ASCII at full width; only brackets, digits and letters count.
QString fullWidthCharacter(uchar trail)
{
    const int c = trail - 0x80;
    const bool kept = c == '(' || c == ')' || c == '[' || c == ']'
            || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return kept ? QString(QLatin1Char(char(c))) : QString();
}

QString indexedSyllable(uchar lead, uchar trail)
{
    if (lead == 0xFF || trail == 0xFF)
        return {};
    const int k = gbkPinyinIndex[(lead - 0x81) * indexColumns + (trail - 0x40)];
    return k ? QString(QLatin1StringView(pinyinSyllables[k - 1])) : QString();
}

// Digits, letters and most punctuation; blank, ' , / ; = \ _ ` { | } ~ and
// control characters go.
bool isKeptSingleByte(uchar b)
{
    switch (b) {
    case 0x27: case 0x2C: case 0x2F: case 0x3B: case 0x3D:
    case 0x5C: case 0x5F: case 0x60:
        return false;
    default:
        return b >= 0x21 && b <= 0x7A;
    }
}

// GBK bytes of a name. A character GBK cannot hold would otherwise come out
// as '?', which the walk keeps; such characters are left out instead.
QByteArray toGbk(const QString &name)
{
    QStringEncoder encoder("GBK");
    Q_ASSERT_X(encoder.isValid(), "toGbk", "Qt lacks the GBK converter");
    QByteArray bytes = encoder.encode(name);
    if (!encoder.hasError())
        return bytes;

    bytes.clear();
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype n = name.at(i).isHighSurrogate() && i + 1 < name.size()
                && name.at(i + 1).isLowSurrogate() ? 2 : 1;
        // A fresh encoder each: resetState() does not clear an ICU error.
        QStringEncoder single("GBK");
        const QByteArray one = single.encode(QStringView(name).mid(i, n));
        if (!single.hasError())
            bytes += one;
        i += n;
    }
    return bytes;
}

} // namespace

bool IsHighByte(uchar b)
{
    return b >= 0x81;
}

QString PinyinOfChar(const char *p, int len)
{
    if (len >= 2) {
        const auto lead = uchar(p[0]);
        const auto trail = uchar(p[1]);
        if (IsHighByte(lead) && trail >= 0x40) {
            switch (lead) {
            case 0xA2:
                return trail > 0xA0 ? numberedForm(trail) : QString();
            case 0xA3:
                return fullWidthCharacter(trail);
            case 0xA6:
                return greekLetter(trail);
            default:
                return indexedSyllable(lead, trail);
            }
        }
    }
    if (len <= 0 || !isKeptSingleByte(uchar(p[0])))
        return {};
    return QString(QLatin1Char(p[0]));
}

QString FirstPinyinLetter(const char *p, int len)
{
    return PinyinOfChar(p, len).left(1);
}

QString PinyinInitials(QByteArrayView gbkName)
{
    QString result;
    const qsizetype size = gbkName.size();
    for (qsizetype i = 0; i < size;) {
        const int step = IsHighByte(uchar(gbkName[i])) && i + 1 < size ? 2 : 1;
        result += FirstPinyinLetter(gbkName.data() + i, step);
        i += step;
    }
    return result;
}

QString GetHelpCode(const QString &name)
{
    return PinyinInitials(toGbk(name));
}
