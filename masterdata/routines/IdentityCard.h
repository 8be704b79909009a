#pragma once

#include <QDate>
#include <QString>

// The birthday written in a resident identity card number: 15 digits carry
// it as yyMMdd of the 1900s from the 7th character, 18 characters as
// yyyyMMdd from the 7th, the last being a check digit (0-9 or X) over the
// first 17.
class IdentityCard
{
public:
    enum class Fault { None, Length, Characters, Date, CheckDigit };

    struct Reading
    {
        QDate birthday;      // valid when fault is None
        Fault fault = Fault::None;
        QString dateText;    // the yyyy-MM-dd read, also when it is no date
    };

    // Outer blanks do not count. A birthday after today is no date.
    static Reading read(const QString &number, const QDate &today = QDate::currentDate());
    // The check digit of the first 17 digits (ISO 7064 MOD 11-2).
    static QChar checkDigit(QStringView first17);
};
