/*
 * Checks the formula engine by storing formulas as rows of s_Expression, running a group against a
 * small form, and comparing the text left in its grid and controls. A FormulaForm supplies the
 * grid, the controls and the engine, while the test class supplies the database and the connection
 * the engine reads formulas through. Table-driven tests cover single formulas for rows, for header
 * controls and for number output. The remaining tests cover order within a group, repeated runs on
 * a changed grid, total rows, and what happens when the connection, the stored formulas or a
 * control cannot be used.
 */
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/formulas/TComponentMath.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/VelmoraError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>

#include <QLineEdit>
#include <QToolBar>
#include <QtTest>

// A document form with a line grid, a few header controls and the engine.
struct FormulaForm
{
    // The order is relied on elsewhere: row strings are split into cells by position, and the
    // total-row test takes the index of mx_no, which is 6, from this list.
    static inline const QStringList columns{"mx_price",  "mx_productqty", "mx_amount", "mx_b_qtypercarton",
                                            "mx_cartons", "mx_size",       "mx_no"};

    FormulaForm()
        : grid(new Vel::TreeList(&form))
        , totalAmount(new QLineEdit(&form))
        , rate(new QLineEdit(&form))
        , toolBar(new QToolBar(&form))
        , math(new TComponentMath(&form))
    {
        for (const QString &column : columns)
            grid->addColumn(column);
        // Formulas refer to header controls by object name, so these strings are what
        // "TotalAmount=rate*2" is matched against. The tests also use other letter case, such as
        // totalamount and toolbar1.
        totalAmount->setObjectName(QStringLiteral("TotalAmount"));
        rate->setObjectName(QStringLiteral("rate"));
        toolBar->setObjectName(QStringLiteral("ToolBar1"));
        math->dxTreeList = grid;
        // Lets a run open a closed connection by itself; connectionErrors turns this off to reach
        // the error path.
        math->AutoOpenConnection = true;
    }

    // Rows as "price|qty|amount|per carton|cartons|size|no".
    void setRows(const QStringList &rows)
    {
        // Clearing first makes the given rows the whole content, so row indexes in the tests start
        // at 0.
        grid->clear();
        for (const QString &row : rows)
            grid->appendRow(row.split(u'|'));
    }

    // Returns the column's cell text from top to bottom, including rows the engine added, so a
    // comparison also checks the row count.
    QStringList column(const QString &name) const
    {
        QStringList cells;
        for (int row = 0; row < grid->rowCount(); ++row)
            cells << grid->cell(row, name);
        return cells;
    }

    // Declared before the pointers because members are initialised in declaration order and the
    // constructor passes &form as parent. The child widgets are deleted with it, which is why the
    // struct has no destructor.
    QWidget form;
    Vel::TreeList *grid;
    QLineEdit *totalAmount;
    QLineEdit *rate;
    QToolBar *toolBar;
    TComponentMath *math;
};

// The fixture shares one database and one open connection between its tests. State is reset by
// emptying s_Expression, and a fresh FormulaForm is built inside the test functions.
class tst_ComponentMath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void gridFormulas_data();
    void gridFormulas();
    void resultsArePlainDecimals_data();
    void resultsArePlainDecimals();
    void formFormulas_data();
    void formFormulas();
    void totalReadsCellsAsRowFormulasDo();
    void groupRunsInOrder();
    void columnsAreReadAfreshEachRun();
    void addSumKeepsOneTotalRow();
    void addSumRecognisesMarkedTotalRow();
    void emptyGroupChangesNothing();
    void connectionErrors_data();
    void connectionErrors();
    void closedConnectionOpensWhenAllowed();
    void unreadableGroup();
    void unknownControlTypeStopsTheGroup_data();
    void unknownControlTypeStopsTheGroup();

private:
    // Stores formulas as one group, in order, and runs it on form.
    void runGroup(FormulaForm &form, const QStringList &formulas);
    // A formula without an entry in orders gets its position counted from 1, so leaving orders out
    // keeps the list order.
    void storeGroup(const QString &group, const QStringList &formulas, const QList<int> &orders = {});

    // Members are destroyed in reverse order, so the connection goes before the database it points
    // to, and the isolation goes last.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Vel::SqlConnection> m_connection;
};

const QString group = QStringLiteral("外销报价");

void tst_ComponentMath::initTestCase()
{
    // The isolation is set up before the database, and the connection string can be read only once
    // m_db is filled.
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_connection = std::make_unique<Vel::SqlConnection>();
    m_connection->setConnectionString(m_db->connectionString());
    m_connection->open();
}

// QtTest calls this before each test function and data row. runGroup calls it as well, so a test
// that runs twice does not pile up formulas from its first run.
void tst_ComponentMath::init()
{
    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("delete from s_Expression"));
    query.execSql();
}

void tst_ComponentMath::storeGroup(const QString &groupId, const QStringList &formulas,
                                   const QList<int> &orders)
{
    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("insert into s_Expression (GroupID, Expression, EOrder) "
                                "values (:GroupID, :Expression, :EOrder)"));
    // One query object serves the whole list; the three parameters are set again before each
    // execution.
    for (int i = 0; i < formulas.size(); ++i) {
        query.paramByName(QStringLiteral("GroupID")).setString(groupId);
        query.paramByName(QStringLiteral("Expression")).setString(formulas.at(i));
        // value(i, i + 1) falls back to i + 1 past the end of orders: with {20, 10} the second
        // formula gets 10, with an empty list it gets 2.
        query.paramByName(QStringLiteral("EOrder")).setInteger(orders.value(i, i + 1));
        query.execSql();
    }
}

// Replaces whatever is stored with these formulas. A test that needs its own order numbers or a
// second group calls storeGroup directly instead.
void tst_ComponentMath::runGroup(FormulaForm &form, const QStringList &formulas)
{
    init();
    storeGroup(group, formulas);
    form.math->SetADOConnection(m_connection.get());
    form.math->RunExpressionGroup(group);
}

// Each data row gives one formula, the grid before it, the focus settings, and the full column
// expected afterwards, so rows that should stay untouched are checked too.
void tst_ComponentMath::gridFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("focusedRowOnly");
    QTest::addColumn<int>("focusedRow");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("expected");

    const QString amount = QStringLiteral("mx_amount=mx_price*mx_productqty");
    const QStringList priced{"2|3|||||", "4|5|||||", "1.5|2|||||"};
    QTest::newRow("amount, every row") << amount << priced << false << 1 << "mx_amount"
                                       << QStringList{"6", "20", "3"};
    QTest::newRow("amount, focused row only") << amount << priced << true << 1 << "mx_amount"
                                              << QStringList{"", "20", ""};
    // A focused row of -1 means none has the focus; the engine then works on row 0, giving 6 there
    // and leaving the other two blank.
    QTest::newRow("amount, no focused row: first row") << amount << priced << true << -1 << "mx_amount"
                                                       << QStringList{"6", "", ""};
    // The row with both operands blank is skipped. With a quantity of 3 and no price, the blank
    // counts as 0 and the result is 0.
    QTest::newRow("a blank row stays blank, one typed cell is enough")
        << amount << QStringList{"2|3|||||", "||||||", "|3|||||"} << false << 0 << "mx_amount"
        << QStringList{"6", "", "0"};
    QTest::newRow("negative cell keeps its sign") << amount << QStringList{"-5|2|||||"} << false << 0
                                                  << "mx_amount" << QStringList{"-10"};
    // Characters that are not part of a number are dropped before the cell enters the formula:
    // "2)+(100" reads as 2100, times 3 is 6300, and "1,200.5" reads as 1200.5, times 2 is 2401.
    QTest::newRow("typed text in a cell is only a number")
        << amount << QStringList{"2)+(100|3|||||", "1,200.5|2|||||"} << false << 0 << "mx_amount"
        << QStringList{"6300", "2401"};
    // TRUNCEX rounds a fraction away from zero: 3.2 becomes 4, exactly 3 stays 3, and -2.1 becomes
    // -3.
    QTest::newRow("truncex cartons") << "TRUNCEX mx_cartons=mx_productqty/mx_b_qtypercarton"
                                     << QStringList{"|32||10|||", "|30||10|||", "|-21||10|||"} << false
                                     << 0 << "mx_cartons" << QStringList{"4", "3", "-3"};
    QTest::newRow("format2 per row") << "FORMAT2 mx_amount=mx_price*mx_productqty"
                                     << QStringList{"2.5|3|||||"} << false << 0 << "mx_amount"
                                     << QStringList{"7.50"};
    // A failed calculation writes nothing, so the second row keeps "old" while the first still
    // gets 6/3 = 2.
    QTest::newRow("division by zero leaves the cell")
        << "mx_amount=mx_price/mx_productqty" << QStringList{"6|3|old||||", "6|0|old||||"} << false
        << 0 << "mx_amount" << QStringList{"2", "old"};
    // The last row receives the sum of the rows above it, 1 + 2 + 3.5 - 1 = 5.5. Its earlier 99 is
    // overwritten and not counted.
    QTest::newRow("modsum five rows into the fifth")
        << "MODSUM mx_amount=mx_amount"
        << QStringList{"||1||||", "||2||||", "||3.5||||", "||-1||||", "||99||||"} << false << 0
        << "mx_amount" << QStringList{"1", "2", "3.5", "-1", "5.5"};
    QTest::newRow("modsum sums every row even with focused row only")
        << "MODSUM mx_amount=mx_amount"
        << QStringList{"||1||||", "||2||||", "||3||||", "||4||||", "||0||||"} << true << 2
        << "mx_amount" << QStringList{"1", "2", "3", "4", "10"};
    // CMIX multiplies the three factors in the size text: 2*3*4 = 24, times 2 is 48. Two factors,
    // or one that is not a number, make it 0.
    QTest::newRow("cmix three factors") << "mx_amount=CMIX(mx_size)*mx_productqty"
                                        << QStringList{"|2||||2*3*4|", "|2||||2*3|", "|2||||a*3*4|"}
                                        << false << 0 << "mx_amount" << QStringList{"48", "0", "0"};
    // PRECOPY copies text, not a number, from the row above the focused one; the third row keeps
    // C3 because it is not focused.
    QTest::newRow("precopy, focused row takes the row above")
        << "PRECOPY mx_no=mx_no" << QStringList{"||||||A1", "||||||", "||||||C3"} << true << 1
        << "mx_no" << QStringList{"A1", "A1", "C3"};
    // Row 0 has no row above it to copy from, so the run must leave both cells alone.
    QTest::newRow("precopy on the first row changes nothing")
        << "PRECOPY mx_no=mx_no" << QStringList{"||||||A1", "||||||B2"} << true << 0 << "mx_no"
        << QStringList{"A1", "B2"};
    QTest::newRow("name after _ is not a column") << "mx_amount=2*x_mx_price"
                                                  << QStringList{"2|3|old||||"} << false << 0
                                                  << "mx_amount" << QStringList{"old"};
    // A cell's number runs into the text around it as written.
    QTest::newRow("digit before a column joins its number")
        << "mx_amount=2mx_price" << QStringList{"6||||||", "-5||old||||"} << false << 0 << "mx_amount"
        << QStringList{"26", "old"};
    // 6 followed by .5 reads as 6.5, but 1.5 followed by .5 has two points and is no number, so
    // that cell is left as it was.
    QTest::newRow("point after a column joins its number")
        << "mx_amount=mx_price.5" << QStringList{"6||||||", "1.5||old||||"} << false << 0 << "mx_amount"
        << QStringList{"6.5", "old"};
    // The cell's 2 completes the exponent, so 1E+2 gives 100.
    QTest::newRow("exponent before a column") << "mx_amount=1E+mx_price" << QStringList{"2||||||"} << false
                                              << 0 << "mx_amount" << QStringList{"100"};
    QTest::newRow("column assigned to is no formula")
        << "mx_amount=mx_price=mx_productqty" << QStringList{"2|3|old|||||"} << false << 0 << "mx_amount"
        << QStringList{"old"};
    // The longer operand has one digit too many and is rounded to 30, giving 3. The shorter one
    // still counts as slightly above 30, so its quotient is rounded up to 4.
    QTest::newRow("digits beyond an operand's are rounded away")
        << "TRUNCEX mx_cartons=mx_productqty/mx_b_qtypercarton"
        << QStringList{"|30.00000000000001||10|||", "|30.0000000000001||10|||"} << false << 0 << "mx_cartons"
        << QStringList{"3", "4"};
    // The test function sets rate to 3 before the run, so the rows give 2*3 = 6 and -1*3 = -3.
    QTest::newRow("header control in a row formula") << "mx_amount=mx_price*rate"
                                                     << QStringList{"2||||||", "-1||||||"} << false
                                                     << 0 << "mx_amount" << QStringList{"6", "-3"};
}

void tst_ComponentMath::gridFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, rows);
    QFETCH(bool, focusedRowOnly);
    QFETCH(int, focusedRow);
    QFETCH(QString, column);

    FormulaForm form;
    form.rate->setText(QStringLiteral("3"));
    form.setRows(rows);
    form.grid->setFocusedRow(focusedRow);
    // Confirms that the grid took the focus setting, -1 included, since the focused-row cases
    // would otherwise test something else.
    QCOMPARE(form.grid->focusedRow(), focusedRow);
    form.math->FocusedRowOnly = focusedRowOnly;

    runGroup(form, {formula});
    QTEST(form.column(column), "expected");
}

// A result is written as a number the form's save reads back: plain
// decimal, never an exponent, with the column's places or as a number
// column keeps it (up to four).
void tst_ComponentMath::resultsArePlainDecimals_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("rows");
    // -1 stands for a column with no decimals set, where the result is rounded to at most four
    // places.
    QTest::addColumn<int>("places");
    QTest::addColumn<QStringList>("expected");

    const QString amount = QStringLiteral("mx_amount=mx_price*mx_productqty");
    // 0.00002*3 is 0.00006, which rounds up to 0.0001; the case with factor 2 gives 0.00004 and
    // rounds down to a plain 0.
    QTest::newRow("small volume") << amount << QStringList{"0.00002|3|||||"} << -1 << QStringList{"0.0001"};
    QTest::newRow("volume with four places") << amount << QStringList{"0.0504|2|||||"} << -1
                                             << QStringList{"0.1008"};
    QTest::newRow("below the last place") << amount << QStringList{"0.00002|2|||||"} << -1 << QStringList{"0"};
    QTest::newRow("repeating fraction") << "mx_amount=mx_price/mx_productqty" << QStringList{"10|3|||||"} << -1
                                        << QStringList{"3.3333"};
    QTest::newRow("large") << amount << QStringList{"20000000000|5000|||||"} << -1
                           << QStringList{"100000000000000"};
    QTest::newRow("column places") << amount << QStringList{"1.5|3|||||"} << 2 << QStringList{"4.50"};
    // The same 0.00006 with two places set is written 0.00, so the column's setting wins over the
    // four-place default.
    QTest::newRow("column places, small") << amount << QStringList{"0.00002|3|||||"} << 2 << QStringList{"0.00"};
    // Only the sum is written in the column's format; the source cells above keep their text 0.1
    // and 0.2.
    QTest::newRow("sum with the column's places")
        << "MODSUM mx_amount=mx_amount" << QStringList{"||0.1||||", "||0.2||||", "||||||"} << 2
        << QStringList{"0.1", "0.2", "0.30"};
}

void tst_ComponentMath::resultsArePlainDecimals()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, rows);
    QFETCH(int, places);

    FormulaForm form;
    form.setRows(rows);
    // Places are set before the run because they shape the text the engine writes.
    if (places >= 0)
        form.grid->columnByName(QStringLiteral("mx_amount"))->setDecimals(places);
    runGroup(form, {formula});
    QTEST(form.column(QStringLiteral("mx_amount")), "expected");
}

void tst_ComponentMath::formFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("expected");

    // The amounts set up by the test function are 20, -1.25 and 5, so CTOL gives 23.75.
    QTest::newRow("format2 of a column total") << "FORMAT2 TotalAmount=CTOL(mx_amount)" << ""
                                               << "23.75";
    QTest::newRow("total without mode") << "TotalAmount=CTOL(mx_amount)" << "" << "23.75";
    // X1 contributes 1, while the blank and "abc" contribute 0; adding 1 gives 2.
    QTest::newRow("total of a text column reads its digits") << "TotalAmount=CTOL(mx_no)+1" << "" << "2";
    QTest::newRow("control value") << "TotalAmount=rate*2" << "1.5" << "3";
    // The sign has to stay with the value when it follows an operator: 2^-1 is 0.5.
    QTest::newRow("negative control value") << "TotalAmount=2^rate" << "-1" << "0.5";
    // The typed text is reduced to 1100, so the result is 2200 and the brackets never reach the
    // formula.
    QTest::newRow("typed text cannot reshape the formula") << "TotalAmount=rate*2" << "1)+(100"
                                                           << "2200";
    QTest::newRow("empty control is 0") << "TotalAmount=rate+1" << "" << "1";
    QTest::newRow("division by zero leaves the control") << "TotalAmount=1/rate" << "0" << "old";
    QTest::newRow("syntax error leaves the control") << "TotalAmount=rate*" << "2" << "old";
    // No column or control is called Nowhere, so the result 4 goes nowhere and no error is raised.
    QTest::newRow("unknown target drops the value") << "Nowhere=rate*2" << "2" << "old";
    QTest::newRow("name after _ is not the control") << "TotalAmount=x_rate" << "2" << "old";
    QTest::newRow("names in any case") << "totalamount=RATE*Rate" << "3" << "9";
    // 5/100000 is 0.00005, which rounds up in the fourth place to 0.0001.
    QTest::newRow("small result in plain decimals") << "TotalAmount=rate/100000" << "5" << "0.0001";
}

void tst_ComponentMath::formFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, rate);

    FormulaForm form;
    form.setRows({"||20||||X1", "||-1.25||||", "||5||||abc"});
    form.totalAmount->setText(QStringLiteral("old"));
    form.rate->setText(rate);

    runGroup(form, {formula});
    QTEST(form.totalAmount->text(), "expected");
    // A formula whose target is a control must leave the grid as it was, even when CTOL reads it.
    QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({"20", "-1.25", "5"}));
}

// Runs the same odd cells through a row formula and through CTOL, so the total must equal the sum
// of the values the rows show: 13 + 1000.5 - 2 + 0 + 0 = 1011.5.
void tst_ComponentMath::totalReadsCellsAsRowFormulasDo()
{
    FormulaForm form;
    form.setRows({"1e3||||||", "1,000.5||||||", "-2||||||", "1.2.3||||||", "abc||||||"});
    runGroup(form, {"mx_amount=mx_price", "TotalAmount=CTOL(mx_price)"});
    // "1e3" loses its letter and reads as 13, not 1000; "1.2.3" has two points and counts as 0.
    QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({"13", "1000.5", "-2", "0", "0"}));
    QCOMPARE(form.totalAmount->text(), QStringLiteral("1011.5"));
}

void tst_ComponentMath::groupRunsInOrder()
{
    FormulaForm form;
    form.setRows({"2|3|||||", "4|5|||||"});
    // Stored out of order: the amounts must be computed before their total.
    storeGroup(group, {"FORMAT2 TotalAmount=CTOL(mx_amount)", "mx_amount=mx_price*mx_productqty"},
               {20, 10});
    // Goes past runGroup, which would empty the table and store the formulas with orders 1 and 2.
    form.math->SetADOConnection(m_connection.get());
    form.math->RunExpressionGroup(group);
    // The amounts are 6 and 20. Had the total run first, the still blank amounts would not have
    // added up to 26.00.
    QCOMPARE(form.totalAmount->text(), QStringLiteral("26.00"));
}

void tst_ComponentMath::columnsAreReadAfreshEachRun()
{
    FormulaForm form;
    form.setRows({"2|3|old||||", "4|5|old||||"});
    const QStringList formulas{"mx_amount=mx_price*mx_rate"};
    runGroup(form, formulas);
    // mx_rate is neither a column nor a control yet, so the formula cannot be worked out and both
    // cells stay.
    QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({"old", "old"}));

    // A column added since the last run is a column now.
    form.grid->addColumn(QStringLiteral("MX_RATE"));
    // The column was added as MX_RATE and is addressed here in lower case; the rows then give 2*10
    // = 20 and 4*0.5 = 2.
    form.grid->setCell(0, QStringLiteral("mx_rate"), QStringLiteral("10"));
    form.grid->setCell(1, QStringLiteral("mx_rate"), QStringLiteral("0.5"));
    runGroup(form, formulas);
    QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({"20", "2"}));

    // Columns laid out anew, in another order: each name finds its own.
    form.grid->setColumnSpecs({"mx_rate||", "mx_amount||", "mx_price||"});
    form.grid->appendRow({"3", "", "7"});
    form.grid->appendRow({"-1", "", "0.25"});
    runGroup(form, formulas);
    // The new layout dropped the earlier rows, so just the two appended ones are expected: 3*7 =
    // 21 and -1*0.25 = -0.25.
    QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({"21", "-0.25"}));
}

void tst_ComponentMath::addSumKeepsOneTotalRow()
{
    FormulaForm form;
    form.setRows({"|1|||||", "|2|||||", "|3|||||"});
    // ADDSUM has to add up the whole column even though the engine is limited to the focused row.
    form.math->FocusedRowOnly = true;
    form.grid->setFocusedRow(0);

    const QStringList formulas{"ADDSUM mx_productqty=mx_productqty"};
    runGroup(form, formulas);
    QCOMPARE(form.column(QStringLiteral("mx_productqty")), QStringList({"1", "2", "3", "6"}));
    // The second run must update the total row it finds; counting that row as a line would give 12
    // or add a fifth row.
    runGroup(form, formulas);
    QCOMPARE(form.column(QStringLiteral("mx_productqty")), QStringList({"1", "2", "3", "6"}));

    // A line edited and a line appended after the total: still one total.
    form.grid->setCell(0, QStringLiteral("mx_productqty"), QStringLiteral("10"));
    form.grid->appendRow({"", "4"});
    runGroup(form, formulas);
    // The total stays where it was and leaves itself out, but includes the line below it: 10 + 2 +
    // 3 + 4 = 19.
    QCOMPARE(form.column(QStringLiteral("mx_productqty")), QStringList({"10", "2", "3", "19", "4"}));
}

void tst_ComponentMath::addSumRecognisesMarkedTotalRow()
{
    FormulaForm form;
    form.setRows({"|1|||||", "|2|||||"});
    const int noColumn = int(FormulaForm::columns.indexOf(QStringLiteral("mx_no")));
    // Both engines need the same settings: the text written into mx_no by the first is what the
    // second looks for.
    const auto mark = [&](TComponentMath *math) {
        math->AutoFillTotalName = true;
        math->TotalName = QStringLiteral("合计");
        math->TotalColIndex = noColumn;
    };
    mark(form.math);
    runGroup(form, {"ADDSUM mx_productqty=mx_productqty"});
    QCOMPARE(form.column(QStringLiteral("mx_no")), QStringList({"", "", "合计"}));

    // A new engine (the form opened again) finds the marked row.
    auto *again = new TComponentMath(&form.form);
    again->dxTreeList = form.grid;
    mark(again);
    again->SetADOConnection(m_connection.get());
    again->RunExpressionGroup(group);
    // Still three rows: without the mark being recognised, the old total of 3 would count as a
    // line.
    QCOMPARE(form.column(QStringLiteral("mx_productqty")), QStringList({"1", "2", "3"}));
}

void tst_ComponentMath::emptyGroupChangesNothing()
{
    FormulaForm form;
    form.setRows({"2|3|old||||"});
    form.totalAmount->setText(QStringLiteral("old"));
    // Another group has a formula that would change the amount, so the test would notice if the
    // group name were ignored.
    storeGroup(QStringLiteral("外销合同"), {"mx_amount=mx_price*mx_productqty"});
    form.math->SetADOConnection(m_connection.get());
    // The quote and the SQL words are part of the name being looked up, and no stored group is
    // called that.
    form.math->RunExpressionGroup(QStringLiteral("外销报价'; delete from s_Expression; --"));
    form.math->RunExpressionGroup(QStringLiteral("no such group"));
    QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({"old"}));
    QCOMPARE(form.totalAmount->text(), QStringLiteral("old"));
}

void tst_ComponentMath::connectionErrors_data()
{
    QTest::addColumn<bool>("connection");
    QTest::addColumn<QString>("message");

    QTest::newRow("no connection") << false << "ADOConnection未连接";
    QTest::newRow("closed connection") << true << "ADOConnection未打开";
}

void tst_ComponentMath::connectionErrors()
{
    QFETCH(bool, connection);
    QFETCH(QString, message);

    FormulaForm form;
    Vel::SqlConnection closed;
    closed.setConnectionString(m_db->connectionString());
    // FormulaForm switches opening on, which would hide the closed-connection error.
    form.math->AutoOpenConnection = false;
    form.math->SetADOConnection(connection ? &closed : nullptr);
    try {
        form.math->RunExpressionGroup(group);
        QFAIL("ran without a usable connection");
    } catch (const Vel::VelmoraError &e) {
        QCOMPARE(e.message(), message);
    }

    // With its hook set, the hook hears of it instead.
    int heard = 0;
    // A set hook replaces the exception, so the second run returns normally. The numbers 1 and 2
    // tell which hook was called: 1 for a missing connection, 2 for a closed one.
    form.math->OnNotConnectADOConnectionError = [&] { heard = 1; };
    form.math->OnNotOpenConnectError = [&] { heard = 2; };
    form.math->RunExpressionGroup(group);
    QCOMPARE(heard, connection ? 2 : 1);
}

void tst_ComponentMath::closedConnectionOpensWhenAllowed()
{
    FormulaForm form;
    form.setRows({"2|3|||||"});
    storeGroup(group, {"mx_amount=mx_price*mx_productqty"});
    Vel::SqlConnection closed;
    closed.setConnectionString(m_db->connectionString());
    form.math->SetADOConnection(&closed);
    form.math->RunExpressionGroup(group);
    // The formulas were stored through the shared connection, so this one was opened by the
    // engine's run.
    QVERIFY(closed.isOpen());
    QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({"6"}));
}

void tst_ComponentMath::unreadableGroup()
{
    // The connection is open and valid here but the database holds no formulas table, so the
    // failure comes from reading the group.
    const auto empty = TestDatabase::createEmpty();
    Vel::SqlConnection connection;
    connection.setConnectionString(empty->connectionString());
    connection.open();

    FormulaForm form;
    form.math->SetADOConnection(&connection);
    try {
        form.math->RunExpressionGroup(group);
        QFAIL("read formulas from a database without them");
    } catch (const Vel::VelmoraError &e) {
        QCOMPARE(e.message(), QStringLiteral("获取批量表达式出错"));
    }

    QString heard;
    // The hook is passed the group's ID, and having it set keeps the run from throwing.
    form.math->ONGetBatchExpresstionsError = [&](const QString &groupId) { heard = groupId; };
    form.math->RunExpressionGroup(group);
    QCOMPARE(heard, group);
}

void tst_ComponentMath::unknownControlTypeStopsTheGroup_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("message");

    QTest::newRow("read") << "mx_amount=toolbar1*2" << "无法识别的控件类型:QToolBar";
    QTest::newRow("written") << "ToolBar1=2*3" << "无法识别的控件类型:QToolBar";
    // An empty message marks the case where no error is expected: x_toolbar1 is a different name,
    // so the tool bar is not touched.
    QTest::newRow("name after _ is not read") << "TotalAmount=x_toolbar1" << "";
}

void tst_ComponentMath::unknownControlTypeStopsTheGroup()
{
    QFETCH(QString, formula);
    QFETCH(QString, message);

    FormulaForm form;
    form.setRows({"2|3|||||"});
    // The second formula shows whether the group went on: the amount is 6 if it ran and blank if
    // the first formula stopped it.
    const QStringList formulas{formula, "mx_amount=mx_price*mx_productqty"};
    try {
        runGroup(form, formulas);
        // Reached when nothing was thrown, which is right only for the case with an empty message.
        QVERIFY(message.isEmpty());
        QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({"6"}));
    } catch (const Vel::VelmoraError &e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({""}));
    }

    QObject *heard = nullptr;
    // With the hook set, the offending control is reported and the group carries on, so the amount
    // is 6 in all three cases.
    form.math->OnUnKnownComponentError = [&](QObject *component) { heard = component; };
    runGroup(form, formulas);
    QCOMPARE(heard, message.isEmpty() ? nullptr : static_cast<QObject *>(form.toolBar));
    QCOMPARE(form.column(QStringLiteral("mx_amount")), QStringList({"6"}));
}

// The class with Q_OBJECT is defined in a .cpp, so the moc output must be included after it, as
// the last line does.
QTEST_MAIN(tst_ComponentMath)
#include "tst_componentmath.moc"
