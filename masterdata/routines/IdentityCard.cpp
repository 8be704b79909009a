/*
 * Turns the text of a card number into a birthday or into the first fault met. The checks run in a
 * fixed order, length, characters, check digit, then calendar date, and each failure returns at
 * once, so birthday is set only when all have passed. The check digit applies to 18 characters
 * only.
 */
#include "IdentityCard.h"

#include <algorithm>

namespace {

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QChar IdentityCard::checkDigit(QStringView first17)
{
    static constexpr int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char digits[] = "10X98765432";
    int sum = 0;
    // Subtracting the character 0 assumes that read has already passed first17 through allDigits.
    // Sixteen zeros and a final 1 give the sum 2, and digits[2] is X.
    for (int i = 0; i < 17; ++i)
        sum += (first17[i].unicode() - u'0') * weights[i];
    return QLatin1Char(digits[sum % 11]);
}

IdentityCard::Reading IdentityCard::read(const QString &number, const QDate &today)
{
    const QString text = number.trimmed().toUpper();
    Reading reading;
    if (text.size() == 15) {
        if (!allDigits(text)) {
            reading.fault = Fault::Characters;
            return reading;
        }
        reading.dateText = QStringLiteral("19%1-%2-%3").arg(text.mid(6, 2), text.mid(8, 2), text.mid(10, 2));
    } else if (text.size() == 18) {
        const QStringView first17 = QStringView(text).left(17);
        const QChar last = text.at(17);
        if (!allDigits(first17) || !(last.isDigit() || last == u'X')) {
            reading.fault = Fault::Characters;
            return reading;
        }
        // Filled in before the check digit is compared, so a CheckDigit fault still carries the
        // date text.
        reading.dateText = QStringLiteral("%1-%2-%3").arg(text.mid(6, 4), text.mid(10, 2), text.mid(12, 2));
        if (last != checkDigit(first17)) {
            reading.fault = Fault::CheckDigit;
            return reading;
        }
    } else {
        reading.fault = Fault::Length;
        return reading;
    }
    // Rejects impossible days such as 1999-02-30.
    const QDate date = QDate::fromString(reading.dateText, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || date > today) {
        reading.fault = Fault::Date;
        return reading;
    }
    reading.birthday = date;
    return reading;
}
