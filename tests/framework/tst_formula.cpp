/*
 * Checks formula handling on plain values, without a form or a database. FormulaText splits and
 * checks the stored text, FormulaNumber turns typed input into operands and results into display
 * text, and FormulaParser computes the expression. The parser has two routes, evaluating a written
 * text or compiling once and reading variables from an array, and both must agree. Most tests come
 * in pairs, where a _data method supplies the rows for the method of the same name. The tests
 * share no state, as each creates the parsers it needs.
 */
#include <framework/formulas/FormulaNumber.h>
#include <framework/formulas/FormulaParser.h>
#include <framework/formulas/FormulaText.h>

#include <QtTest>

#include <cstring>

// The pieces under the formula engine: how a stored formula splits into
// mode, target and expression, how numbers enter and leave it, and what the
// parser accepts.
class tst_Formula : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void syntax_data();
    void syntax();
    void resultText_data();
    void resultText();
    void operand_data();
    void operand();
    void evaluate_data();
    void evaluate();
    void compiledMatchesText_data();
    void compiledMatchesText();
    void compiledSyntaxError();
};

void tst_Formula::parse_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expression");

    // Target and expression come back in upper case, and the mode stays empty when the formula
    // names none.
    QTest::newRow("plain") << "mx_amount=mx_price*mx_productqty" << ""
                           << "MX_AMOUNT" << "MX_PRICE*MX_PRODUCTQTY";
    QTest::newRow("mode word") << "TRUNCEX mx_cartons=mx_productqty/mx_b_qtypercarton" << "TRUNCEX"
                               << "MX_CARTONS" << "MX_PRODUCTQTY/MX_B_QTYPERCARTON";
    QTest::newRow("mode in any case") << "format2 TotalAmount=CTOL(mx_amount)" << "FORMAT2"
                                      << "TOTALAMOUNT" << "CTOL(MX_AMOUNT)";
    // The split is at the equals sign, so a colon belongs to the name. In the next row "x:1" has
    // no equals sign: all of it becomes the target and the expression is empty.
    QTest::newRow("colon in name") << "a:b=1+2" << "" << "A:B" << "1+2";
    QTest::newRow("any separator") << "x:1" << "" << "X:1" << "";
    // Splitting does not reject a missing target; that is left to syntaxError, which refuses
    // "=a+b" in the syntax rows.
    QTest::newRow("no target") << "=1+2" << "" << "" << "1+2";
    // A mode is recognised by the start of the text, even with no blank after it. The target then
    // keeps the whole word, ADDSUMX, whereas a mode followed by a blank is cut off.
    QTest::newRow("mode without blank") << "ADDSUMX=1" << "ADDSUM" << "ADDSUMX" << "1";
}

void tst_Formula::parse()
{
    QFETCH(QString, formula);
    const FormulaText text = FormulaText::parse(formula);
    // QTEST compares with the named column of the current data row, so the expected values need no
    // QFETCH.
    QTEST(text.mode, "mode");
    QTEST(text.target, "target");
    QTEST(text.expression, "expression");
}

void tst_Formula::syntax_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("sound");

    QTest::newRow("product") << "mx_amount=mx_price*mx_productqty" << true;
    QTest::newRow("parentheses") << "MODSUM a=(b+c)/2-d" << true;
    QTest::newRow("engine functions") << "FORMAT2 t=CTOL(mx_amount)+CMIX(mx_size)" << true;
    // The syntax check lets a name follow digits directly, while two names with a blank between
    // them are an error.
    QTest::newRow("name after digits") << "t=2x" << true;
    QTest::newRow("decimal") << "t=a*1.5" << true;
    QTest::newRow("unbalanced") << "t=(a+b" << false;
    QTest::newRow("dangling operator") << "t=a*" << false;
    QTest::newRow("two names") << "t=a b" << false;
    QTest::newRow("empty expression") << "t=" << false;
    // Without an equals sign there is no expression, so this fails just as "t=" does.
    QTest::newRow("no separator") << "t" << false;
    QTest::newRow("wrong separator") << "t+=a" << false;
    QTest::newRow("no target") << "=a+b" << false;
    QTest::newRow("assignment") << "t=a=3" << false;
    // Function names are checked too: CTOL and CMIX pass above, sin does not.
    QTest::newRow("unknown function") << "t=sin(a)" << false;
}

void tst_Formula::syntax()
{
    QFETCH(QString, formula);
    QFETCH(bool, sound);
    const QString error = FormulaText::parse(formula).syntaxError();
    // An empty error text means the formula is sound; otherwise the text is printed when the check
    // fails.
    QVERIFY2(error.isEmpty() == sound, qPrintable(error));
}

void tst_Formula::resultText_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");

    // TRUNCEX goes to the next whole number away from zero, despite its name: 3.2 gives 4, -2.1
    // gives -3 and 0.01 gives 1. Whole values stay as they are.
    QTest::newRow("truncex up") << "TRUNCEX" << 3.2 << -1 << "4";
    QTest::newRow("truncex whole") << "TRUNCEX" << 3.0 << -1 << "3";
    QTest::newRow("truncex negative") << "TRUNCEX" << -2.1 << -1 << "-3";
    QTest::newRow("truncex small fraction") << "TRUNCEX" << 0.01 << -1 << "1";
    // Negative zero must not show its sign.
    QTest::newRow("truncex zero") << "TRUNCEX" << -0.0 << -1 << "0";
    QTest::newRow("format2") << "FORMAT2" << 1234.5 << -1 << "1234.50";
    QTest::newRow("format2 rounds") << "FORMAT2" << 2.345678 << -1 << "2.35";
    // The sum is slightly above 0.3 in binary; the text must not show that remainder.
    QTest::newRow("general") << "" << 0.1 + 0.2 << -1 << "0.3";
    QTest::newRow("general whole") << "" << 1500.0 << -1 << "1500";
    QTest::newRow("general negative") << "" << -12.25 << -1 << "-12.25";
    QTest::newRow("sum modes are general") << "MODSUM" << 2.5 << -1 << "2.5";
    // The general form rounds at the fourth decimal: 0.00005 becomes 0.0001, and -0.00001 becomes
    // 0 without a sign.
    QTest::newRow("small, no exponent") << "" << 0.00005 << -1 << "0.0001";
    QTest::newRow("tiny negative, no minus zero") << "" << -0.00001 << -1 << "0";
    QTest::newRow("large, no exponent") << "" << 1.5e13 << -1 << "15000000000000";
    // With -1 the number of decimals is left to the mode. A given count is fixed, so 21580.8 with
    // 2 places is padded to 21580.80.
    QTest::newRow("places of the target") << "" << 21580.8 << 2 << "21580.80";
    QTest::newRow("places round") << "" << 2.345678 << 3 << "2.346";
}

void tst_Formula::resultText()
{
    QFETCH(QString, mode);
    QFETCH(double, value);
    QFETCH(int, places);
    QTEST(FormulaNumber::forMode(mode, value, places), "text");
}

void tst_Formula::operand_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("operand");

    QTest::newRow("number") << "12.5" << "12.5";
    // The parentheses keep the sign with its number inside an expression: 3 minus this operand
    // reads 3-(-5), not 3--5.
    QTest::newRow("negative keeps its sign") << "-5" << "(-5)";
    QTest::newRow("blank negative") << "  -5 " << "(-5)";
    QTest::newRow("thousands") << "1,234.50" << "1234.5";
    // Letters are dropped, not read as an exponent, so 1e3 gives 13 and not 1000.
    QTest::newRow("exponent letter is dropped") << "1e3" << "13";
    // What remains after dropping other characters must still be one number; with two points it is
    // not, and the operand is 0.
    QTest::newRow("two points") << "1.2.3" << "0";
    QTest::newRow("unit") << "30 PCS" << "30";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("text only") << "abc" << "0";
    // Only a leading minus counts as a sign; a later one is dropped like other characters, which
    // joins the digits to 23.
    QTest::newRow("minus inside") << "2-3" << "23";
    // Brackets and operators are dropped, so typed text adds one number to the expression and
    // cannot change its structure.
    QTest::newRow("formula typed") << "1)+(99*9" << "1999";
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << "12";
    // An operand carries 15 significant digits. The long integer in the next row therefore takes
    // an exponent, and -2.00000000000000049 shrinks to (-2).
    QTest::newRow("more digits than an operand keeps") << "0.12345678901234567" << "0.123456789012346";
    QTest::newRow("long integer") << "12345678901234567" << "1.23456789012346e+16";
    QTest::newRow("long negative fraction") << "-2.00000000000000049" << "(-2)";
    QTest::newRow("negative zero") << "-0" << "0";
    QTest::newRow("plain with sign and point") << "+.5" << "0.5";
}

void tst_Formula::operand()
{
    QFETCH(QString, typed);
    QTEST(FormulaNumber::operand(typed), "operand");

    // A compiled formula reads the very number the operand's text carries.
    QString text = FormulaNumber::operand(typed);
    text.remove(u'(').remove(u')');
    QCOMPARE(FormulaNumber::operandValue(typed), text.toDouble());
}

void tst_Formula::evaluate_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("product") << "12.5*4" << true << 50.0;
    QTest::newRow("negative operand") << "2^(-1)" << true << 0.5;
    QTest::newRow("minus a negative") << "3-(-5)" << true << 8.0;
    // Division by zero is a failure without a value, not infinity; the 0.0 in the failing rows is
    // not compared.
    QTest::newRow("division by zero") << "1/0" << false << 0.0;
    QTest::newRow("zero by zero") << "0/0" << false << 0.0;
    // Names pass the syntax check, but evaluation needs a number in place of each one.
    QTest::newRow("name left over") << "3*MX_PRICE" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void tst_Formula::evaluate()
{
    QFETCH(QString, expression);
    QFETCH(bool, ok);
    FormulaParser parser;
    const std::optional<double> value = parser.evaluate(expression);
    // A mismatch returns here, so the value is dereferenced below only when it exists.
    QCOMPARE(value.has_value(), ok);
    if (ok)
        QTEST(*value, "value");
    else
        QVERIFY(!parser.errorText().isEmpty());
}

// Values bound to a compiled expression give, to the last bit, what the same
// values written into its text give.
void tst_Formula::compiledMatchesText_data()
{
    QTest::addColumn<QString>("expression");

    QTest::newRow("cube") << "v0^3";
    QTest::newRow("square under minus") << "-v0^2+v1";
    QTest::newRow("fractional power") << "v0^0.37*v1";
    QTest::newRow("chain") << "v0*v1/v2-v1*3+v2/7";
    QTest::newRow("constants folded around a variable") << "2*3*v0+1/3";
    // The divisor is zero for every sample, so this row compares the error texts of the two
    // routes.
    QTest::newRow("division by zero") << "v0/(v1-v1)";
}

void tst_Formula::compiledMatchesText()
{
    QFETCH(QString, expression);
    const QList<double> samples{1.1, 0.7, 2.3456789, -3.3, 1e-7, 123456.789, 0, 19.99, -0.15};

    FormulaParser compiled;
    FormulaParser text;
    double values[3] = {};
    // Compiled once before the loops: the parser reads the array anew at each run, with v0 to v2
    // standing for its three elements. The array must therefore stay alive and in place while the
    // compiled expression is used.
    compiled.compile(expression, values, 3);
    for (double a : samples) {
        for (double b : samples) {
            // No sample makes v2 zero; b = 0 gives 0.01 and b = 1.1 gives 4.08. The division by v2
            // in the chain row thus has a usable divisor.
            const double c = b * 3.7 + 0.01;
            // The bound values pass through the same rounding as the operand texts; with the raw
            // doubles the two routes could start from different numbers.
            values[0] = FormulaNumber::operandValue(a);
            values[1] = FormulaNumber::operandValue(b);
            values[2] = FormulaNumber::operandValue(c);
            QString written = expression;
            written.replace(QLatin1String("v0"), FormulaNumber::operand(a))
                .replace(QLatin1String("v1"), FormulaNumber::operand(b))
                .replace(QLatin1String("v2"), FormulaNumber::operand(c));
            const std::optional<double> expected = text.evaluate(written);
            const std::optional<double> got = compiled.evaluateCompiled();
            QVERIFY2(got.has_value() == expected.has_value(), qPrintable(written));
            // QCOMPARE allows a small difference between doubles, so the bytes are compared
            // instead. This also tells 0 from -0.
            if (expected)
                QVERIFY2(std::memcmp(&*got, &*expected, sizeof(double)) == 0, qPrintable(written));
            else
                QCOMPARE(compiled.errorText(), text.errorText());
        }
    }
}

void tst_Formula::compiledSyntaxError()
{
    FormulaParser parser;
    double value = 2;
    parser.compile(QStringLiteral("v0*"), &value, 1);
    // The second run shows that the syntax error stays with the compiled expression and is
    // reported again, not only once.
    for (int run = 0; run < 2; ++run) {
        QVERIFY(!parser.evaluateCompiled());
        QVERIFY(!parser.errorText().isEmpty());
    }
    // A name that is no variable is an error as in a written formula.
    parser.compile(QStringLiteral("v0*MX_PRICE"), &value, 1);
    QVERIFY(!parser.evaluateCompiled());
    // A new compile replaces the failed one in the same parser; value is still 2, so v0*3 gives 6.
    parser.compile(QStringLiteral("v0*3"), &value, 1);
    QCOMPARE(parser.evaluateCompiled(), std::optional<double>(6));
}

// No widgets are used here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_Formula)
#include "tst_formula.moc"
