/*
 * Checks two formatters against tables of picture strings: one writes a date and time, the other a
 * whole number. Each _data method supplies rows that Qt Test feeds one at a time to the test of
 * the same name, which fetches the columns by name. Inputs are fixed and nothing is shared, so the
 * order of the tests does not matter.
 */
#include <framework/numbering/NumberPicture.h>
#include <numbering/DatePicture.h>

#include <QtTest>

class tst_Pictures : public QObject
{
    Q_OBJECT

private slots:
    void datePicture_data();
    void datePicture();
    void localeNamesAndSeparators();
    void numberPicture_data();
    void numberPicture();
    void leadingText_data();
    void leadingText();
};

void tst_Pictures::datePicture_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    // 2024-03-05 08:07:09.045, a Tuesday.
    QTest::newRow("year and month") << "yyyymm" << "202403";
    QTest::newRow("two-digit year") << "yymmdd" << "240305";
    QTest::newRow("upper case") << "YYYYMMDD" << "20240305";
    QTest::newRow("no leading zeros") << "yyyy-m-d" << "2024-3-5";
    QTest::newRow("time") << "hhnnss" << "080709";
    QTest::newRow("short time") << "h-n-s" << "8-7-9";
    // mm depends on what comes before it: after an hour part, even across a colon, it is the
    // minutes, 07; after a date part it is the month, 03.
    QTest::newRow("mm after hh is minutes") << "hhmm" << "0807";
    QTest::newRow("mm after hh and colon") << "hh:mm" << "08:07";
    QTest::newRow("mm after a date part is the month") << "ddmm" << "0503";
    QTest::newRow("milliseconds") << "sszzz" << "09045";
    // Quoted text is copied without its quotes, so mm and dd stay letters and only the bare yy
    // becomes 24.
    QTest::newRow("quoted text") << "'mm'yy\"dd\"" << "mm24dd";
    QTest::newRow("other characters") << "BJ-yyyy" << "BJ-2024";
    QTest::newRow("lone y and z") << "y z" << "y z";
    // A quote that is never closed runs to the end of the picture, so mm is text here too.
    QTest::newRow("unclosed quote") << "yy'mm" << "24mm";
}

void tst_Pictures::datePicture()
{
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    const QDateTime moment(QDate(2024, 3, 5), QTime(8, 7, 9, 45));
    QCOMPARE(DatePicture::format(picture, moment, QLocale::c()), expected);
}

void tst_Pictures::localeNamesAndSeparators()
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(8, 7, 9));
    const QLocale de(QLocale::German, QLocale::Germany);
    // The slash is replaced by the locale's date separator, which is a dot in German.
    QCOMPARE(DatePicture::format(QStringLiteral("dd/mm/yyyy hh:nn"), moment, de), QStringLiteral("05.03.2024 08:07"));
    const QLocale zh(QLocale::Chinese, QLocale::China);
    QCOMPARE(DatePicture::format(QStringLiteral("mmmm"), moment, zh), zh.monthName(3, QLocale::LongFormat));
    QCOMPARE(DatePicture::format(QStringLiteral("mmm"), moment, zh), zh.monthName(3, QLocale::ShortFormat));
    // QLocale counts weekdays from Monday as 1, so Tuesday is 2.
    QCOMPARE(DatePicture::format(QStringLiteral("dddd"), moment, zh), zh.dayName(2, QLocale::LongFormat));
    QCOMPARE(DatePicture::format(QStringLiteral("ddd"), moment, zh), zh.dayName(2, QLocale::ShortFormat));
}

void tst_Pictures::numberPicture_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("leading zeros") << "0000" << qint64(1) << "0001";
    // The zeros set a least width, not a limit, so the fifth digit is kept.
    QTest::newRow("beyond the picture") << "0000" << qint64(10000) << "10000";
    QTest::newRow("hash") << "#" << qint64(42) << "42";
    // A # adds no padding, so only the two zeros force digits and 5 becomes 05.
    QTest::newRow("hash then zeros") << "##00" << qint64(5) << "05";
    QTest::newRow("grouping") << "#,##0" << qint64(1234567) << "1,234,567";
    QTest::newRow("grouping small") << "#,##0" << qint64(12) << "12";
    QTest::newRow("point") << "0.00" << qint64(12) << "12.00";
    QTest::newRow("point without zeros") << "0.##" << qint64(12) << "12";
    QTest::newRow("single quotes") << "'No.'0000" << qint64(12) << "No.0012";
    QTest::newRow("double quotes and hash") << "\"#\"0#" << qint64(7) << "#07";
    QTest::newRow("text after") << "000'号'" << qint64(3) << "003号";
    // Digits fill the places from the right, across the literal: 123 is padded to 0123 and the
    // dash falls after 01.
    QTest::newRow("literal inside") << "00-00" << qint64(123) << "01-23";
    QTest::newRow("empty picture") << "" << qint64(10001) << "10001";
}

void tst_Pictures::numberPicture()
{
    QFETCH(QString, picture);
    QFETCH(qint64, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberPicture::format(picture, value), expected);
}

void tst_Pictures::leadingText_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "0000" << "";
    QTest::newRow("quoted") << "'No.'0000" << "No.";
    // Bare and quoted text are joined up to the first digit place; text behind the places, as in
    // the next row, does not count.
    QTest::newRow("bare and quoted") << "A\"-\"#" << "A-";
    QTest::newRow("text after only") << "0'号'" << "";
}

void tst_Pictures::leadingText()
{
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QCOMPARE(NumberPicture::leadingText(picture), expected);
}

QTEST_APPLESS_MAIN(tst_Pictures)
#include "tst_pictures.moc"
