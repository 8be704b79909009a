/*
 * Adds two text functions to the report engine and does their work. The registered lambdas unpack
 * the template's arguments and pass them to the static methods. An amount is rounded to whole
 * cents and split into dollars and cents, and each part is spelled from its last digit to its
 * first. The parts are joined with loose blanks, closed up only when the whole phrase is complete.
 */
#include "TMyFunctionLibrary.h"

#include <reports/engine/ChineseMoney.h>
#include <reports/engine/FunctionRegistry.h>
#include <reports/engine/ReportError.h>

#include <cmath>

namespace {

// The tens and teen words carry a blank on each side; the amount's words
// close up every run of blanks to one when they are done.
const char *const unitWords[] = {"", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const char *const tensWords[] = {"",         " TEN ",   " TWENTY ", " THIRTY ", " FORTY ",
                                 " FIFTY ",  " SIXTY ", " SEVENTY ", " EIGHTY ", " NINETY "};
const char *const teenWords[] = {" TEN ",     " ELEVEN ",  " TWELVE ",    " THIRTEEN ", " FOURTEEN ",
                                 " FIFTEEN ", " SIXTEEN ", " SEVENTEEN ", " EIGHTEEN ", " NINETEEN "};
const QString hundred = QStringLiteral("HUNDRED");
const QString thousand = QStringLiteral("THOUSAND");
const QString million = QStringLiteral("MILLION");
const QString blank = QStringLiteral(" ");
const QString connective = QStringLiteral(" AND ");

constexpr int maxDigits = 9;
constexpr qsizetype maxReplicated = 100000;

} // namespace

void TMyFunctionLibrary::registerFunctions()
{
    const QString strings = QStringLiteral("字符串");
    Rpt::FunctionRegistry::registerFunction(
        {QStringLiteral("REPLICATE"), strings,
         QStringLiteral("Replicate(<String>,<Value>)|Returns the string with length <Length> that consists of "
                        "symbols <Symbol>."),
         QStringLiteral("SN"),
         [](const QVariantList &a) { return QVariant(ReplicateText(a.at(0).toString(), a.at(1).toDouble())); }});
    Rpt::FunctionRegistry::registerFunction(
        {QStringLiteral("MONEYTOUSD"), strings,
         QStringLiteral("MONEYTOUSD(<Amount>)|Returns the money amount in US-dollar words: SAY TOTAL USD ... ONLY."),
         QStringLiteral("S"), [](const QVariantList &a) { return QVariant(MoneyToUsdWords(a.at(0).toString())); }});
}

QString TMyFunctionLibrary::ReplicateText(const QString &text, double count)
{
    // The fraction is cut off, so 2.9 repeats twice; NaN and infinity count as 0.
    const qint64 times = std::isfinite(count) ? qint64(count) : 0;
    if (times <= 0 || text.isEmpty())
        return {};
    // The count is tested alone first, so a huge one never reaches the multiplication. A text of
    // two characters passes at 50000 times, exactly the limit, and is refused at 50001.
    if (times > maxReplicated || text.size() * times > maxReplicated)
        throw Rpt::ReportError(QStringLiteral("REPLICATE 的结果过长（最多 %1 个字符）").arg(maxReplicated));
    return text.repeated(times);
}

// Walks from the right, pos 1 being the units, and puts each word in front of the result. For
// 12345: FIVE, FORTY, THREE HUNDRED AND, then TWELVE THOUSAND, which uses up two digits. seen
// tells that some word stands to the right; high, that one stands at the thousands or above. The
// text must hold decimal digits only, as each value indexes the word tables.
QString TMyFunctionLibrary::NumberToEnglishWords(const QString &digits)
{
    QString result;
    bool skip = false, seen = false, high = false;
    const qsizetype n = digits.size();
    for (int pos = 1; pos <= n && pos <= maxDigits; ++pos) {
        if (skip) {
            skip = false;
            continue;
        }
        const int d = digits.at(n - pos).digitValue();
        const bool nextIsOne = pos < n && digits.at(n - pos - 1) == u'1';
        QString word;
        if ((pos == 1 || pos == 4 || pos == 7) && nextIsOne) {
            word = QLatin1String(teenWords[d]);
            skip = true;
        } else if (pos == 2 || pos == 5 || pos == 8) {
            word = QLatin1String(tensWords[d]);
        } else {
            word = QLatin1String(unitWords[d]);
        }
        const bool zero = word.isEmpty();
        switch (pos) {
        // AND parts the hundreds from what follows: 205 gives TWO HUNDRED AND FIVE, 200 just TWO
        // HUNDRED. A zero here still leaves the AND, so 1005 gives ONE THOUSAND AND FIVE.
        case 3:
            if (!zero)
                word += blank + hundred + (seen ? connective : QString());
            else if (seen)
                word = connective;
            break;
        case 4:
            if (!zero)
                word += blank + thousand + blank;
            break;
        // THOUSAND is named once, by the lowest non-zero digit of its group: 25000 gets it at the
        // 5, 20000 at the 2, 200000 in the next case.
        case 5:
            if (!zero && !high)
                word += blank + thousand + blank;
            break;
        case 6:
            if (!zero)
                word += high ? blank + hundred + blank : blank + hundred + blank + thousand + blank;
            break;
        // MILLION is added even for a zero digit, or 20000000 would lose it.
        case 7:
            word += blank + million + blank;
            break;
        case 9:
            // Joined to the next word by a blank, unlike the "HUNDREDFIVE
            // MILLION" that a bare HUNDRED would give.
            if (!zero)
                word += blank + hundred + blank;
            break;
        default:
            break;
        }
        if (!word.isEmpty()) {
            seen = true;
            if (pos > 3)
                high = true;
        }
        result.prepend(word);
    }
    return result;
}

QString TMyFunctionLibrary::MoneyToUsdWords(const QString &amount)
{
    // A total nobody has computed yet (no lines, no customs data) is
    // stored as NULL: it has no words, and the paper still prints.
    if (amount.trimmed().isEmpty())
        return {};
    bool ok = false;
    const double value = amount.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw Rpt::ReportError(QStringLiteral("MONEYTOUSD：“%1”不是金额").arg(amount));
    if (value < 0)
        throw Rpt::ReportError(QStringLiteral("MONEYTOUSD：不能写负数金额 %1").arg(amount));
    // The cents round as in the Chinese words of the same amount.
    const qint64 allCents = value < 1e10 ? Rpt::ChineseMoney::roundedCents(value) : 0;
    const QString integer = QString::number(allCents / 100);
    const int centValue = int(allCents % 100);
    // Values from 1e10 up left allCents at 0, so they are tested by themselves. The length test
    // catches the rest, even 999999999.996, which rounds up to ten digits.
    if (value >= 1e10 || integer.size() > maxDigits)
        throw Rpt::ReportError(QStringLiteral("MONEYTOUSD：金额 %1 超过九位整数").arg(amount));
    QString result = QStringLiteral("SAY TOTAL USD ") + NumberToEnglishWords(integer);
    if (centValue == 0) {
        result += QStringLiteral(" ONLY.");
    } else {
        result += connective + QStringLiteral("CENTS ") + NumberToEnglishWords(QString::number(centValue))
                  + QStringLiteral(" ONLY.");
    }
    // 1234.56 becomes SAY TOTAL USD ONE THOUSAND TWO HUNDRED AND THIRTY FOUR AND CENTS FIFTY SIX
    // ONLY.
    return result.simplified().toUpper();
}
