#include "ChineseMoney.h"

#include "ReportError.h"

#include <QLocale>

#include <cmath>

namespace Rpt {

namespace {

const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString placeUnits = QStringLiteral("仟佰拾"); // for the four places of a group, high to low, then none
const QString groupUnits[] = {QString(), QStringLiteral("万"), QStringLiteral("亿")};

// One group of four digits (1..9999) without its leading zeros: a zero
// between two written digits is read as one "零", trailing zeros are silent.
QString groupWords(int group)
{
    QString out;
    bool zero = false;
    for (int place = 3; place >= 0; --place) {
        const int d = group / int(std::pow(10, place)) % 10;
        if (d == 0) {
            zero = !out.isEmpty();
            continue;
        }
        if (zero)
            out += digits.at(0);
        zero = false;
        out += digits.at(d);
        if (place > 0)
            out += placeUnits.at(3 - place);
    }
    return out;
}

} // namespace

// The integer part is split into groups of four digits (个, 万, 亿). Each group
// is written with 仟佰拾 and its group unit; a group of zeros writes nothing
// but, like a group below 1000 after a higher group, makes the next written
// group start with one "零" (10010001 → 壹仟零壹万零壹). Then 元 and the
// cents: 角 and 分, "零" for an empty 角 between 元 and 分, and "整" when
// there are no 分. An amount below one yuan has no 元 part; zero is "零元整".
qint64 ChineseMoney::roundedCents(double amount)
{
    const QString text = QString::number(std::abs(amount), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    qint64 cents = whole.toLongLong() * 100 + (fraction.left(2) + QStringLiteral("00")).left(2).toInt();
    if (fraction.size() > 2 && fraction.at(2) >= u'5')
        ++cents;
    return amount < 0 ? -cents : cents;
}

QString ChineseMoney::words(double amount)
{
    const auto outOfRange = [amount] {
        return ReportError(QStringLiteral("金额 %1 超出大写金额的范围（须小于壹万亿）").arg(amount, 0, 'f', 2));
    };
    if (!std::isfinite(amount) || std::abs(amount) >= limit)
        throw outOfRange();
    const qint64 cents = std::abs(roundedCents(amount));
    if (cents >= qint64(limit) * 100)
        throw outOfRange();
    const qint64 yuan = cents / 100;
    const int jiao = int(cents / 10 % 10);
    const int fen = int(cents % 10);

    QString out;
    bool zeroPending = false;
    for (int g = 2; g >= 0; --g) {
        const int group = int(yuan / qint64(std::pow(10000, g)) % 10000);
        if (group == 0) {
            zeroPending = !out.isEmpty();
            continue;
        }
        if (!out.isEmpty() && (zeroPending || group < 1000))
            out += digits.at(0);
        zeroPending = false;
        out += groupWords(group) + groupUnits[g];
    }
    if (!out.isEmpty())
        out += u'元';
    if (jiao > 0)
        out += digits.at(jiao) + QStringLiteral("角");
    else if (fen > 0 && !out.isEmpty())
        out += digits.at(0);
    if (fen > 0)
        out += digits.at(fen) + QStringLiteral("分");
    else if (out.isEmpty())
        out = QStringLiteral("零元整");
    else
        out += u'整';
    if (amount < 0 && cents > 0)
        out.prepend(u'负');
    return out;
}

} // namespace Rpt
