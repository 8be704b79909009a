#include <framework/FormulaNumber.h>
#include <framework/FormulaParser.h>
#include <framework/FormulaText.h>

#include <QtTest>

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
};

void tst_Formula::parse_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expression");

    QTest::newRow("plain") << "mx_amount=mx_price*mx_productqty" << ""
                           << "MX_AMOUNT" << "MX_PRICE*MX_PRODUCTQTY";
    QTest::newRow("mode word") << "TRUNCEX mx_cartons=mx_productqty/mx_b_qtypercarton" << "TRUNCEX"
                               << "MX_CARTONS" << "MX_PRODUCTQTY/MX_B_QTYPERCARTON";
    QTest::newRow("mode in any case") << "format2 TotalAmount=CTOL(mx_amount)" << "FORMAT2"
                                      << "TOTALAMOUNT" << "CTOL(MX_AMOUNT)";
    QTest::newRow("colon in name") << "a:b=1+2" << "" << "A:B" << "1+2";
    QTest::newRow("any separator") << "x:1" << "" << "X:1" << "";
    QTest::newRow("no target") << "=1+2" << "" << "" << "1+2";
    QTest::newRow("mode without blank") << "ADDSUMX=1" << "ADDSUM" << "ADDSUMX" << "1";
}

void tst_Formula::parse()
{
    QFETCH(QString, formula);
    const FormulaText text = FormulaText::parse(formula);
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
    QTest::newRow("name after digits") << "t=2x" << true;
    QTest::newRow("decimal") << "t=a*1.5" << true;
    QTest::newRow("unbalanced") << "t=(a+b" << false;
    QTest::newRow("dangling operator") << "t=a*" << false;
    QTest::newRow("two names") << "t=a b" << false;
    QTest::newRow("empty expression") << "t=" << false;
    QTest::newRow("no separator") << "t" << false;
    QTest::newRow("wrong separator") << "t+=a" << false;
    QTest::newRow("no target") << "=a+b" << false;
    QTest::newRow("assignment") << "t=a=3" << false;
    QTest::newRow("unknown function") << "t=sin(a)" << false;
}

void tst_Formula::syntax()
{
    QFETCH(QString, formula);
    QFETCH(bool, sound);
    const QString error = FormulaText::parse(formula).syntaxError();
    QVERIFY2(error.isEmpty() == sound, qPrintable(error));
}

void tst_Formula::resultText_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("truncex up") << "TRUNCEX" << 3.2 << "4";
    QTest::newRow("truncex whole") << "TRUNCEX" << 3.0 << "3";
    QTest::newRow("truncex negative") << "TRUNCEX" << -2.1 << "-3";
    QTest::newRow("truncex small fraction") << "TRUNCEX" << 0.01 << "1";
    QTest::newRow("truncex zero") << "TRUNCEX" << -0.0 << "0";
    QTest::newRow("format2") << "FORMAT2" << 1234.5 << "1234.50";
    QTest::newRow("format2 rounds") << "FORMAT2" << 2.345678 << "2.35";
    QTest::newRow("general") << "" << 0.1 + 0.2 << "0.3";
    QTest::newRow("general whole") << "" << 1500.0 << "1500";
    QTest::newRow("general negative") << "" << -12.25 << "-12.25";
    QTest::newRow("sum modes are general") << "MODSUM" << 2.5 << "2.5";
}

void tst_Formula::resultText()
{
    QFETCH(QString, mode);
    QFETCH(double, value);
    QTEST(FormulaNumber::forMode(mode, value), "text");
}

void tst_Formula::operand_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("operand");

    QTest::newRow("number") << "12.5" << "12.5";
    QTest::newRow("negative keeps its sign") << "-5" << "(-5)";
    QTest::newRow("blank negative") << "  -5 " << "(-5)";
    QTest::newRow("thousands") << "1,234.50" << "1234.5";
    QTest::newRow("exponent letter is dropped") << "1e3" << "13";
    QTest::newRow("two points") << "1.2.3" << "0";
    QTest::newRow("unit") << "30 PCS" << "30";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("text only") << "abc" << "0";
    QTest::newRow("minus inside") << "2-3" << "23";
    QTest::newRow("formula typed") << "1)+(99*9" << "1999";
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << "12";
}

void tst_Formula::operand()
{
    QFETCH(QString, typed);
    QTEST(FormulaNumber::operand(typed), "operand");
}

void tst_Formula::evaluate_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("product") << "12.5*4" << true << 50.0;
    QTest::newRow("negative operand") << "2^(-1)" << true << 0.5;
    QTest::newRow("minus a negative") << "3-(-5)" << true << 8.0;
    QTest::newRow("division by zero") << "1/0" << false << 0.0;
    QTest::newRow("zero by zero") << "0/0" << false << 0.0;
    QTest::newRow("name left over") << "3*MX_PRICE" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void tst_Formula::evaluate()
{
    QFETCH(QString, expression);
    QFETCH(bool, ok);
    FormulaParser parser;
    const std::optional<double> value = parser.evaluate(expression);
    QCOMPARE(value.has_value(), ok);
    if (ok)
        QTEST(*value, "value");
    else
        QVERIFY(!parser.errorText().isEmpty());
}

QTEST_GUILESS_MAIN(tst_Formula)
#include "tst_formula.moc"
