/*
 * Checks how typed text becomes a number and how a number becomes text, mostly from tables of
 * inputs and expected results. Reading gives a kind and a value, the validator judges the same
 * sort of text while it is typed, and two formatters write numbers back. The last test puts the
 * validator on a real line edit and types into it.
 */
#include <platform/values/NumberText.h>
#include <platform/widgets/NumberValidator.h>

#include <QLineEdit>
#include <QtTest>

using Vel::NumberText;
using Kind = Vel::NumberText::Kind;

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// added there. Renaming one of a pair without the other breaks the link, and QFETCH then finds no
// data.
class tst_NumberText : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void readsTheValueExactly_data();
    void readsTheValueExactly();
    void validatorWhileTyping_data();
    void validatorWhileTyping();
    void format_data();
    void format();
    void stored_data();
    void stored();
    void finishedFieldShowsItsPlaces();
};

void tst_NumberText::read_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Kind>("kind");
    // Rows that are not numbers expect 0.0 here, so read() must hand back a zero value along with
    // Empty or Invalid.
    QTest::addColumn<double>("value");

    QTest::newRow("digits") << "600" << Kind::Number << 600.0;
    QTest::newRow("negative fraction") << "-3.5" << Kind::Number << -3.5;
    QTest::newRow("plus sign") << "+7" << Kind::Number << 7.0;
    QTest::newRow("blanks around") << "  42 " << Kind::Number << 42.0;
    QTest::newRow("point first") << ".5" << Kind::Number << 0.5;
    QTest::newRow("sign and point first") << "-.5" << Kind::Number << -0.5;
    QTest::newRow("point last") << "12." << Kind::Number << 12.0;
    QTest::newRow("thousands") << "1,234.5" << Kind::Number << 1234.5;
    QTest::newRow("two groups") << "-1,234,567" << Kind::Number << -1234567.0;
    QTest::newRow("full-width digits") << QStringLiteral("１２") << Kind::Number << 12.0;
    QTest::newRow("full-width point and minus") << QStringLiteral("－１２．５") << Kind::Number << -12.5;
    QTest::newRow("negative zero") << "-0" << Kind::Number << 0.0;
    QTest::newRow("empty") << "" << Kind::Empty << 0.0;
    QTest::newRow("blanks only") << "   " << Kind::Empty << 0.0;
    // A comma is taken only as a thousands mark with three digits after it. Here it has two, so
    // the text is refused instead of being read as 350 or 3.5.
    QTest::newRow("decimal comma") << "3,50" << Kind::Invalid << 0.0;
    QTest::newRow("short group") << "1,23" << Kind::Invalid << 0.0;
    QTest::newRow("long first group") << "1234,567" << Kind::Invalid << 0.0;
    QTest::newRow("comma after the point") << "1.234,5" << Kind::Invalid << 0.0;
    QTest::newRow("letter O") << "6O0" << Kind::Invalid << 0.0;
    QTest::newRow("letters") << "abc" << Kind::Invalid << 0.0;
    QTest::newRow("unit") << "12 kg" << Kind::Invalid << 0.0;
    QTest::newRow("exponent") << "1e3" << Kind::Invalid << 0.0;
    QTest::newRow("huge exponent") << "1e400" << Kind::Invalid << 0.0;
    // Four hundred nines lie beyond the largest double, about 1.8e308, so there is no finite value
    // to give.
    QTest::newRow("too long for a double") << QString(400, u'9') << Kind::Invalid << 0.0;
    QTest::newRow("two points") << "1.2.3" << Kind::Invalid << 0.0;
    QTest::newRow("two signs") << "--1" << Kind::Invalid << 0.0;
    QTest::newRow("sign alone") << "-" << Kind::Invalid << 0.0;
    QTest::newRow("point alone") << "." << Kind::Invalid << 0.0;
    QTest::newRow("sign and point") << "-." << Kind::Invalid << 0.0;
    QTest::newRow("sign after the digits") << "12-" << Kind::Invalid << 0.0;
    QTest::newRow("minus inside") << "2-3" << Kind::Invalid << 0.0;
    // What a number column (numeric(18,4)) holds, read as the double bound.
    QTest::newRow("fourteen digits") << "99999999999999" << Kind::Number << 99999999999999.0;
    QTest::newRow("fifteen digits") << "100000000000000" << Kind::Invalid << 0.0;
    // Near 1e14 neighbouring doubles are 1/64 apart, so this text reads as exactly
    // 100000000000000. The limit therefore has to be tested on the double that was read; counting
    // the typed digits before the point would find fourteen and accept it.
    QTest::newRow("rounds to fifteen digits") << "99999999999999.99999" << Kind::Invalid << 0.0;
    QTest::newRow("fifteen digits grouped, negative") << "-100,000,000,000,000" << Kind::Invalid << 0.0;
}

void tst_NumberText::read()
{
    QFETCH(QString, typed);
    QFETCH(Kind, kind);
    const NumberText::Reading reading = NumberText::read(typed);
    QCOMPARE(reading.kind, kind);
    QTEST(reading.value, "value");
}

// A plain decimal gives the double nearest to it, bit for bit the one the C
// locale reads, however many digits it has.
void tst_NumberText::readsTheValueExactly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("tenth") << "0.1";
    QTest::newRow("halfway in binary") << "2.675";
    QTest::newRow("many places") << "123456789.123456789";
    // This is the double that 0.1 + 0.2 gives; dropping the last digits would turn it into 0.3.
    QTest::newRow("after a sum") << "0.30000000000000004";
    QTest::newRow("plus and point first") << "+.5";
    // The nearest double is 99999999999999.984375, one step of 1/64 below the limit, so it still
    // counts as a number.
    QTest::newRow("negative, just under the limit") << "-99999999999999.98";
    QTest::newRow("longer than a short buffer") << QStringLiteral("0.") + QString(80, u'3');
}

void tst_NumberText::readsTheValueExactly()
{
    QFETCH(QString, typed);
    const NumberText::Reading reading = NumberText::read(typed);
    QCOMPARE(reading.kind, Kind::Number);
    bool ok = false;
    const double expected = QLocale::c().toDouble(typed, &ok);
    QVERIFY(ok);
    // Compared with == because QCOMPARE on doubles allows a small relative difference and would
    // pass a value that is off in its last bits.
    QVERIFY(reading.value == expected);
}

// Nothing typed is dropped; only a number is acceptable.
void tst_NumberText::validatorWhileTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QValidator::State>("state");
    QTest::addColumn<QString>("becomes");

    QTest::newRow("number") << "1,234.5" << QValidator::Acceptable << "1,234.5";
    QTest::newRow("empty") << "" << QValidator::Acceptable << "";
    QTest::newRow("full-width turned into ASCII") << QStringLiteral("１２．５") << QValidator::Acceptable << "12.5";
    // QLineEdit rejects a keystroke that its validator calls Invalid. Intermediate lets unfinished
    // or wrong text stay in the field while still marking it as not acceptable.
    QTest::newRow("sign alone") << "-" << QValidator::Intermediate << "-";
    QTest::newRow("decimal comma") << "3,50" << QValidator::Intermediate << "3,50";
    QTest::newRow("letter kept for the message") << "6O0" << QValidator::Intermediate << "6O0";
    QTest::newRow("exponent kept for the message") << "1e400" << QValidator::Intermediate << "1e400";
}

void tst_NumberText::validatorWhileTyping()
{
    QFETCH(QString, typed);
    Vel::NumberValidator validator;
    // validate() takes the text and the cursor by reference and may rewrite the text, so the same
    // variable is checked again afterwards: full-width digits must have become ASCII, and the rest
    // must be unchanged.
    int pos = int(typed.size());
    QTEST(validator.validate(typed, pos), "state");
    QTEST(typed, "becomes");
}

void tst_NumberText::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    QTest::newRow("amount") << 4215.0 << 2 << "4215.00";
    // With -1 for the places nothing is padded: 4215 stays "4215", while two places give
    // "4215.00".
    QTest::newRow("as typed") << 4215.0 << -1 << "4215";
    QTest::newRow("fraction as typed") << 0.1 << -1 << "0.1";
    QTest::newRow("large, no exponent") << 1e20 << -1 << "100000000000000000000";
    QTest::newRow("small, no exponent") << 0.00001 << -1 << "0.00001";
    QTest::newRow("rounds to places") << 1234.567 << 2 << "1234.57";
    // Rounded to two places this is zero, and the minus sign has to go with the digits that were
    // lost.
    QTest::newRow("no negative zero") << -0.001 << 2 << "0.00";
    QTest::newRow("negative") << -3.5 << 2 << "-3.50";
}

// As a number column keeps a number: up to four places, no trailing zeros.
void tst_NumberText::stored_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 1500.0 << "1500";
    QTest::newRow("trailing zeros dropped") << 0.5 << "0.5";
    QTest::newRow("four places") << 0.1108 << "0.1108";
    QTest::newRow("rounded to four places") << 1.0 / 3 << "0.3333";
    QTest::newRow("small, no exponent") << 0.00005 << "0.0001";
    // Four places leave nothing of this value; the result is a plain zero without a sign or a
    // point.
    QTest::newRow("below the last place") << -0.00001 << "0";
    QTest::newRow("large, no exponent") << 1.5e13 << "15000000000000";
}

void tst_NumberText::stored()
{
    QFETCH(double, value);
    QTEST(NumberText::stored(value), "text");
}

void tst_NumberText::format()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QTEST(NumberText::format(value, decimals), "text");
}

// Return finishes the entry: a number is rewritten with the places given to attach(), so 4215
// becomes 4215.00, and text that is no number stays as typed. Attaching twice must leave the field
// with the same two places and the same result.
void tst_NumberText::finishedFieldShowsItsPlaces()
{
    QLineEdit edit;
    Vel::NumberValidator::attach(&edit, 2);
    Vel::NumberValidator::attach(&edit, 2); // once is enough
    QVERIFY(Vel::NumberValidator::isNumberEdit(&edit));
    QCOMPARE(Vel::NumberValidator::decimalsOf(&edit), 2);
    QTest::keyClicks(&edit, QStringLiteral("4215"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), QStringLiteral("4215.00"));
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("6O0"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), QStringLiteral("6O0")); // kept for the save to name
}

QTEST_MAIN(tst_NumberText)
#include "tst_numbertext.moc"
