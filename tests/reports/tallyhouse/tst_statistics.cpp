/*
 * Compares the statistics module with plain SQL over a small set of sales, purchase and shipment
 * rows that is rebuilt for each test. The lower level builds statements with StatisticsQuery and
 * sets their rows against handwritten reference queries, or checks the message of a refusal. The
 * upper level drives the condition dialog, the statistics window and the report window it opens,
 * with dialog answers queued in DialogService before the action that needs them. Both sides pass
 * through rowsOf(), so numbers are compared as texts with two decimals. cleanup() fails a test
 * that leaves a queued answer unused.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <reports/tallyhouse/StatisticsQuery.h>
#include <reports/tallyhouse/Ttjconditionfrm.h>
#include <reports/tallyhouse/Ttjviewfrm.h>

#include <platform/connection/SqlConnection.h>
#include <platform/grouping/GroupingModel.h>
#include <platform/grouping/GroupingView.h>
#include <platform/sql/SqlQuery.h>
#include <platform/sql/StoredSelect.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/MdiWorkspace.h>

#include <reports/engine/ReportPreview.h>
#include <reports/engine/ReportTemplate.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using Vel::DialogService;
using Condition = StatisticsQuery::Condition;

namespace {

// Rows of a result as "a|b|c" texts, numbers rounded to two decimals.
QStringList rowsOf(Vel::SqlQuery &q)
{
    // Gives a result a form that can be compared across backends, which may return the same sum as
    // 1500, 1500.0 or 1500.00.
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c) {
            // Decided by content, not by column type: a count of 4 becomes "4.00", while "K1" and
            // a month such as "2026-11" do not parse as numbers and stay as they are. An
            // identifier made of digits would be reformatted too, on both sides alike.
            bool number = false;
            const double value = q.field(c).asString().toDouble(&number);
            cells << (number ? QString::number(value, 'f', 2) : q.field(c).asString());
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// Answers the next condition dialog with the grouping and its presets.
void answerGroup(const QString &caption)
{
    // The caption is captured by value because the answer runs later, after this function has
    // returned.
    DialogService::queueDialog([caption](QDialog *dialog) {
        // In a list that cannot be edited, setCurrentText() changes nothing when no entry matches,
        // so a misspelt caption would leave the preset grouping chosen.
        dialog->findChild<QComboBox *>(QStringLiteral("groupobj"))->setCurrentText(caption);
        dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
}

// Answers the next "设置" by hiding the field's column.
void hideInSettings(const QString &field)
{
    // Queues the answer only; the caller opens the dialog afterwards with settings().
    DialogService::queueDialog([field](QDialog *dialog) {
        auto *rows = dialog->findChild<QTableWidget *>(QStringLiteral("dxDBGrid1"));
        // The statistics build also shows the search columns.
        QCOMPARE(rows->columnCount(), 8);
        // Column 1 of the table holds the field name and column 4 the check box that shows or
        // hides it. A field that is not found leaves the table unchanged, and the caller's checks
        // on the result have to notice.
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->item(row, 1)->text() == field)
                rows->item(row, 4)->setCheckState(Qt::Unchecked);
        }
        dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
}

// The report centre's window that "输出" opened.
QWidget *reportWindow()
{
    // The statistics window opens the report window itself and hands back no pointer, so it is
    // found among the visible top-level windows by its title. With two open, the last one found
    // would win, which is why tests close one before they open the next. Null means none is open.
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("报表选择"))
            window = w;
    return window;
}

// Previews the report centre's selected template; the preview's texts.
QStringList previewTexts(QWidget *window)
{
    // Filled by reference from the queued answer, which runs during the click below, before this
    // function returns.
    QStringList texts;
    DialogService::queueDialog([&texts](QDialog *d) {
        if (auto *shown = qobject_cast<Rpt::ReportPreview *>(d))
            for (const Rpt::Page &p : shown->report().pages)
                for (const Rpt::PageItem &i : p.items)
                    texts << i.text;
        d->accept();
    });
    // Only a plain QWidget is known here, so the preview is started through its button and not
    // through a method.
    window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
    return texts;
}

} // namespace

// Unlike the isolation, which is set up once, the database and the connection are replaced for
// each test function and data row, so tests may add groupings, templates or columns without
// cleaning up.
class tst_Statistics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupedResultEqualsSql_data();
    void groupedResultEqualsSql();
    void refusedInputChangesNothing_data();
    void refusedInputChangesNothing();
    void everyDeliveredGroupingRuns();
    void statementLinesFollowTheColumnSet();
    void formulaColumns_data();
    void formulaColumns();
    void dialogPresetsAndHeights();
    void windowShowsTitleColumnsAndFooter();
    void cancelKeepsTheResultAndSettingsRebuild();
    void outputHandsTheResultToTheReportCentre();
    void panelGroupingsEqualSql_data();
    void panelGroupingsEqualSql();
    void exitLeavesNoWindowBehind();
    void outputAfterSettingsPrintsShownColumns();

private:
    // Executes a statement from StatisticsQuery, where runSql() executes the reference it is
    // compared with. Keeping both on one connection means they see the same data.
    QStringList run(const StatisticsQuery::Statement &statement);
    // Makes a banded template with one line of text per row the module's
    // only template, so the preview prints it.
    void storeOnlyTemplate(const QString &module, const QString &line);
    QStringList runSql(const QString &sql, const QVariantList &values = {});

    // Declared in order of dependence. Destruction runs backwards, so the connection closes before
    // the database goes, and the isolation ends last.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Vel::SqlConnection> m_connection;
};

void tst_Statistics::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

// Fills the tables from which the expected numbers are worked out. Document totals agree with the
// sums of their lines, so a grouping over documents and one over lines can be checked against the
// same figures; changing a row here changes fixed numbers in several tests.
void tst_Statistics::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{});
    m_db->makeCurrent();
    DialogService::reset();
    SqlFixture sql(*m_db);
    const QString header = QStringLiteral("insert into WX_SalesConfirm (B_ID, CustomerID, CustomerName, SignatureDate,"
                                          " Operator, TotalAmount, TotalQty) values (:b, :c, :n, :d, :o, :a, :q)");
    // Four contracts for three customers: K1 has two, in different months, so grouping by customer
    // and grouping by month give different results. The amounts add up to 2430.49, a total that a
    // later test names literally. The last customer has an apostrophe in the name for the quoting
    // test.
    sql.exec(header, {"H1", "K1", "甲公司", QDate(2026, 10, 3), "张伟", 1500, 300});
    sql.exec(header, {"H2", "K2", "乙公司", QDate(2026, 11, 12), "李娜", 820.5, 50});
    sql.exec(header, {"H3", "K1", "甲公司", QDate(2026, 11, 20), "张伟", 99.99, 9});
    sql.exec(header, {"H4", "K3", "O'Brien Ltd", QDate(2026, 12, 1), "李娜", 10, 1});
    const QString line = QStringLiteral("insert into WX_SalesConfirmSub (father, serial_number, mx_wlid, mx_b_name,"
                                        " mx_productqty, mx_price, mx_amount, mx_supplyid, mx_supplyname)"
                                        " values (:f, :n, :p, :name, :q, :price, :a, :s, :sn)");
    // Lines per customer: K1 has three in two contracts, with quantity 100 + 200 + 9 = 309 and
    // amount 500 + 1000 + 99.99 = 1599.99; K2 and K3 have one each. mx_cartons is not filled here,
    // which the coalesce formula relies on.
    sql.exec(line, {"H1", 1, "A1", "毛巾", 100, 5, 500, "S1", "一厂"});
    sql.exec(line, {"H1", 2, "A2", "浴巾", 200, 5, 1000, "S2", "二厂"});
    sql.exec(line, {"H2", 1, "A1", "毛巾", 50, 16.41, 820.5, "S1", "一厂"});
    sql.exec(line, {"H3", 1, "A2", "浴巾", 9, 11.11, 99.99, "S2", "二厂"});
    sql.exec(line, {"H4", 1, "A3", "床单", 1, 10, 10, "S1", "一厂"});
    const QString purchase = QStringLiteral("insert into CG_Stock (B_ID, StockDate, SupplyID, SupplyName, TotalAmount,"
                                            " TotalQty, TotalCartons, TotalPay) values (:b, :d, :s, :n, :a, :q, :c, :p)");
    // Supplier S1 reaches 440 + 36 = 476 and S2 950, on either side of the limit of 500 used in
    // the grouping data.
    sql.exec(purchase, {"P1", QDate(2026, 10, 8), "S1", "一厂", 440, 110, 5, 100});
    sql.exec(purchase, {"P2", QDate(2026, 11, 2), "S2", "二厂", 950, 190, 10, 0});
    sql.exec(purchase, {"P3", QDate(2026, 11, 25), "S1", "一厂", 36, 9, 1, QVariant()});
    const QString purchaseLine = QStringLiteral("insert into CG_StockSub (father, serial_number, mx_wlid, mx_b_name,"
                                                " mx_productqty, mx_price, mx_amount, mx_cartons, mx_supplyid,"
                                                " mx_supplyname, mx_wxhtno) values (:f, :n, :p, :name, :q, :price, :a,"
                                                " :c, :s, :sn, :h)");
    // The last column links a purchase line to a sales contract. H1 appears in P1 and in P2, so a
    // filter on it spans October and November; the line of P3 has no contract at all.
    sql.exec(purchaseLine, {"P1", 1, "A1", "毛巾", 100, 4, 400, 4, "S1", "一厂", "H1"});
    sql.exec(purchaseLine, {"P1", 2, "A3", "床单", 10, 4, 40, 1, "S1", "一厂", "H4"});
    sql.exec(purchaseLine, {"P2", 1, "A2", "浴巾", 190, 5, 950, 10, "S2", "二厂", "H1"});
    sql.exec(purchaseLine, {"P3", 1, "A1", "毛巾", 9, 4, 36, 1, "S1", "一厂", QVariant()});
    const QString shipment = QStringLiteral("insert into doc_document (B_ID, InvoiceDate, CustomerID, CustomerName,"
                                            " DestCountry, cy_TotalAmount, cy_TotalQty, cy_TotalCartons, TotalReceive)"
                                            " values (:b, :d, :c, :n, :k, :a, :q, :t, :r)");
    // Both shipments go to the same country and form one group of 2320.5. The second has no
    // received amount, which an SQL sum skips.
    sql.exec(shipment, {"Y1", QDate(2026, 11, 5), "K1", "甲公司", "德国", 1500, 300, 12, 1500});
    sql.exec(shipment, {"Y2", QDate(2026, 12, 2), "K2", "乙公司", "德国", 820.5, 50, 3, QVariant()});
    const QString shippedLine = QStringLiteral("insert into doc_documentSub (father, serial_number, mx_wlid, mx_b_name,"
                                               " mx_productqty, mx_wxprice, mx_amount, mx_cartons, mx_supplyid,"
                                               " mx_wxhtid) values (:f, :n, :p, :name, :q, :price, :a, :c, :s, :h)");
    sql.exec(shippedLine, {"Y1", 1, "A1", "毛巾", 100, 5, 500, 4, "S1", "H1"});
    sql.exec(shippedLine, {"Y1", 2, "A2", "浴巾", 200, 5, 1000, 8, "S2", "H1"});
    sql.exec(shippedLine, {"Y2", 1, "A1", "毛巾", 50, 16.41, 820.5, 3, "S1", "H2"});
    // A connection separate from the one used for filling, made on the same connection string, so
    // the code under test finds the rows above.
    m_connection = std::make_unique<Vel::SqlConnection>();
    m_connection->setConnectionString(m_db->connectionString());
    m_connection->open();
}

// Runs after each test function and data row. An answer still waiting means that a dialog the test
// expected was never opened, so it counts as a failure. The connection is given up before the
// database it is open on.
void tst_Statistics::cleanup()
{
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_connection.reset();
    m_db.reset();
}

QStringList tst_Statistics::run(const StatisticsQuery::Statement &statement)
{
    Vel::SqlQuery q(m_connection.get());
    // The statement comes as separate lines and is joined with line breaks, so its tokens do not
    // run together.
    q.setSql(statement.lines.join(u'\n'));
    // Bound by position, so the values must stand in the order in which the statement uses them.
    for (int i = 0; i < statement.values.size(); ++i)
        q.param(i).setValue(statement.values.at(i));
    Vel::StoredSelect::open(q);
    return rowsOf(q);
}

// Leaves the module with a single template, so the report window has no other one to select and
// the preview prints this line.
void tst_Statistics::storeOnlyTemplate(const QString &module, const QString &line)
{
    Rpt::ReportTemplate sheet = Rpt::ReportTemplate::newBanded();
    Rpt::ReportObject cell;
    cell.rect = QRectF(0, 0, 180, 8);
    cell.text = line;
    // Band index 1 of a new banded template is the one repeated per row, which gives one printed
    // text for each row of the result.
    sheet.bands[1].objects << cell;
    SqlFixture sql(*m_db);
    // Earlier templates of the module go first; otherwise another one might be the selected one.
    sql.exec(QStringLiteral("delete from s_report where b_ChineseName=:m"), {module});
    sql.exec(QStringLiteral("insert into s_report (b_id, b_ChineseName, b_ReportTitle, b_ReportContent, b_type)"
                            " values ('{S1}', :m, '统计', :c, '普通')"),
             {module, sheet.save()});
}

// Runs handwritten SQL as the reference. Values are bound by position, so the caller lists them in
// the order in which the parameters appear.
QStringList tst_Statistics::runSql(const QString &sql, const QVariantList &values)
{
    Vel::SqlQuery q(m_connection.get());
    q.setSql(sql);
    for (int i = 0; i < values.size(); ++i)
        q.param(i).setValue(values.at(i));
    q.open();
    return rowsOf(q);
}

// Each row names a source and a grouping caption, the filter and sum conditions as a user would
// enter them, and reference SQL with its values. A condition holds caption, relation, value and
// the connective that joins it to the next condition. A filter becomes a where condition, a sum
// condition a having condition.
void tst_Statistics::groupedResultEqualsSql_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QList<Condition>>("filters");
    QTest::addColumn<QList<Condition>>("sums");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    // %1 takes the where clause and %2 the having clause; an empty string leaves the clause out.
    // The factor 1.0 keeps the average price from being divided as integers, and nullif turns a
    // zero quantity into null instead of an error.
    const QString byCustomer = QStringLiteral(
        "select CustomerID, CustomerName, sum(mx_productqty), sum(mx_amount), sum(mx_cartons),"
        " round(sum(mx_amount) * 1.0 / nullif(sum(mx_productqty), 0), 2), count(distinct father), count(*)"
        " from v_tj_wxsp %1 group by CustomerID, CustomerName %2 order by CustomerID");
    QTest::newRow("lines by customer") << "v_tj_wxsp" << "客户" << QList<Condition>{} << QList<Condition>{}
                                       << byCustomer.arg(QString(), QString()) << QVariantList{};
    // The single condition carries "And" although nothing follows it. The reference has no second
    // condition, so the last connective has to be dropped.
    QTest::newRow("lines by customer from a date")
        << "v_tj_wxsp" << "客户" << QList<Condition>{{"签约日期", ">=", "2026-11-01", "And"}} << QList<Condition>{}
        << byCustomer.arg(QStringLiteral("where SignatureDate >= :d"), QString()) << QVariantList{QDate(2026, 11, 1)};
    // The conditions are strung together without parentheses, and in SQL "and" binds tighter than
    // "or". K1 is therefore limited to the date range, which leaves out the contract of 20
    // November, while K2 would be found whatever its date.
    QTest::newRow("date range, either customer")
        << "v_tj_wxsp" << "客户"
        << QList<Condition>{{"签约日期", ">=", "2026-10-01", "And"}, {"签约日期", "<", "2026-11-15", "And"},
                            {"客户编号", "=", "K1", "or"}, {"客户编号", "=", "K2", ""}}
        << QList<Condition>{}
        << byCustomer.arg(QStringLiteral("where SignatureDate >= :a and SignatureDate < :b and CustomerID = :c"
                                         " or CustomerID = :d"),
                          QString())
        << QVariantList{QDate(2026, 10, 1), QDate(2026, 11, 15), "K1", "K2"};
    // K1 with 1599.99 passes; K2 with 820.50 and K3 with 10 do not.
    QTest::newRow("having a total")
        << "v_tj_wxsp" << "客户" << QList<Condition>{} << QList<Condition>{{"金额合计", ">", "1000", ""}}
        << byCustomer.arg(QString(), QStringLiteral("having sum(mx_amount) > :h")) << QVariantList{1000};
    // A like value is bound with % on both sides, and the lower-case "a" has to find A1 and A2.
    // Each has two lines and stays; A3 has one and falls to the having condition.
    QTest::newRow("products, like and count")
        << "v_tj_wxsp" << "商品" << QList<Condition>{{"货号", "like", "a", ""}}
        << QList<Condition>{{"行数", ">=", "2", ""}}
        << QStringLiteral("select mx_wlid, mx_b_name, mx_b_unit_s, sum(mx_productqty), sum(mx_amount),"
                          " sum(mx_cartons), count(*) from v_tj_wxsp where mx_wlid like :p"
                          " group by mx_wlid, mx_b_name, mx_b_unit_s having count(*) >= :h order by mx_wlid")
        << QVariantList{"%a%", 2};
    // K1 bought in October and November, K2 in November and K3 in December, so there are four
    // groups.
    QTest::newRow("lines by customer and month")
        << "v_tj_wxsp" << "客户月份" << QList<Condition>{} << QList<Condition>{}
        << QStringLiteral("select CustomerID, CustomerName, SignMonth, sum(mx_productqty), sum(mx_amount),"
                          " sum(mx_cartons), count(*) from v_tj_wxsp group by CustomerID, CustomerName, SignMonth"
                          " order by CustomerID, SignMonth")
        << QVariantList{};
    // Works out the month from the first seven characters of the date, 2026-10-03 giving 2026-10,
    // so the reference does not lean on a month column of the view.
    QTest::newRow("months") << "v_tj_wxsp" << "月份" << QList<Condition>{} << QList<Condition>{}
                            << QStringLiteral("select substr(cast(SignatureDate as text), 1, 7) as m,"
                                              " sum(mx_productqty), sum(mx_amount), sum(mx_cartons), count(*)"
                                              " from v_tj_wxsp group by m order by m")
                            << QVariantList{};
    // Both names ending in 公司 match and O'Brien Ltd does not. That leaves 张伟 with 1500 + 99.99 =
    // 1599.99 and 李娜 with 820.50.
    QTest::newRow("contracts by salesman")
        << "wx_salesconfirm" << "业务员" << QList<Condition>{{"客户名称", "like", "公司", ""}}
        << QList<Condition>{}
        << QStringLiteral("select Operator, sum(TotalAmount), sum(TotalQty), sum(TotalReceive), count(*)"
                          " from WX_SalesConfirm where CustomerName like :p group by Operator order by Operator")
        << QVariantList{"%公司%"};
    // %1 appears twice, as the selected and as the grouped columns, so the two cannot drift apart.
    // %2 is the where clause, %3 the having clause and %4 the sort column.
    const QString purchaseLines = QStringLiteral(
        "select %1, sum(mx_productqty), sum(mx_amount), sum(mx_cartons), count(*)"
        " from v_tj_cgsp %2 group by %1 %3 order by %4");
    QTest::newRow("purchase lines by supplier from a date")
        << "v_tj_cgsp" << "供应商" << QList<Condition>{{"采购日期", ">=", "2026-11-01", ""}} << QList<Condition>{}
        << purchaseLines.arg(QStringLiteral("SupplyID, SupplyName"), QStringLiteral("where StockDate >= :d"),
                             QString(), QStringLiteral("SupplyID"))
        << QVariantList{QDate(2026, 11, 1)};
    // A1 has two purchase lines, A2 and A3 one each, so A1 alone is left by "more than 1".
    QTest::newRow("purchase lines by product, having a count")
        << "v_tj_cgsp" << "商品" << QList<Condition>{} << QList<Condition>{{"行数", ">", "1", ""}}
        << purchaseLines.arg(QStringLiteral("mx_wlid, mx_b_name, mx_b_unit_s"), QString(),
                             QStringLiteral("having count(*) > :h"), QStringLiteral("mx_wlid"))
        << QVariantList{1};
    // Sorts by "1", the position of the month in the select list, which spares repeating the
    // expression. The result is 400 for October and 950 for November.
    QTest::newRow("purchase lines of a sales contract by month")
        << "v_tj_cgsp" << "月份" << QList<Condition>{{"外销合同号", "=", "H1", ""}} << QList<Condition>{}
        << purchaseLines.arg(QStringLiteral("substr(cast(StockDate as text), 1, 7)"),
                             QStringLiteral("where mx_wxhtno = :h"), QString(), QStringLiteral("1"))
        << QVariantList{"H1"};
    // S1 has 476 in total and stays below 500, so only S2 with 950 is expected.
    QTest::newRow("purchase contracts by supplier")
        << "cg_stock" << "供应商" << QList<Condition>{{"供应商名称", "like", "厂", ""}}
        << QList<Condition>{{"金额合计", ">=", "500", ""}}
        << QStringLiteral("select SupplyID, SupplyName, sum(TotalAmount), sum(TotalQty), sum(TotalCartons),"
                          " sum(TotalPay), count(*) from CG_Stock where SupplyName like :p"
                          " group by SupplyID, SupplyName having sum(TotalAmount) >= :h order by SupplyID")
        << QVariantList{"%厂%", 500};
    QTest::newRow("shipped lines by customer from a date")
        << "v_tj_cysp" << "客户" << QList<Condition>{{"发票日期", ">=", "2026-11-01", ""}} << QList<Condition>{}
        << QStringLiteral("select CustomerID, CustomerName, sum(mx_productqty), sum(mx_amount), sum(mx_cartons),"
                          " count(*) from v_tj_cysp where InvoiceDate >= :d group by CustomerID, CustomerName"
                          " order by CustomerID")
        << QVariantList{QDate(2026, 11, 1)};
    // Y2 alone would miss the limit of 1000; the condition has to apply to the country's total of
    // 2320.50.
    QTest::newRow("shipments by country, having a total")
        << "doc_document" << "目的国" << QList<Condition>{} << QList<Condition>{{"出运金额", ">", "1000", ""}}
        << QStringLiteral("select DestCountry, sum(cy_TotalAmount), sum(cy_TotalQty), sum(cy_TotalCartons),"
                          " sum(TotalReceive), count(*) from doc_document group by DestCountry"
                          " having sum(cy_TotalAmount) > :h order by DestCountry")
        << QVariantList{1000};
    // The value is bound and not written into the SQL, so the apostrophe needs no escaping and
    // finds the contract H4.
    QTest::newRow("a quote in a value is text")
        << "wx_salesconfirm" << "业务员" << QList<Condition>{{"客户名称", "=", "O'Brien Ltd", ""}}
        << QList<Condition>{}
        << QStringLiteral("select Operator, sum(TotalAmount), sum(TotalQty), sum(TotalReceive), count(*)"
                          " from WX_SalesConfirm where CustomerName = :p group by Operator order by Operator")
        << QVariantList{"O'Brien Ltd"};
}

// Runs the built statement and the reference on the same data and compares rows and their order.
// StatisticsQuery therefore has to sort as the reference does.
void tst_Statistics::groupedResultEqualsSql()
{
    QFETCH(QString, source);
    QFETCH(QString, group);
    QFETCH(QList<Condition>, filters);
    QFETCH(QList<Condition>, sums);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);

    const StatisticsQuery query(m_connection.get(), source);
    const StatisticsQuery::Statement statement = query.build(group, filters, sums);
    const QStringList expected = runSql(sql, values);
    // Two empty results would be equal and prove nothing, so the reference must return rows.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(run(statement), expected);
}

// Each row has one bad entry and the complete message it must cause. The number in the message
// counts rows within its own list, filters or sums.
void tst_Statistics::refusedInputChangesNothing_data()
{
    QTest::addColumn<QList<Condition>>("filters");
    QTest::addColumn<QList<Condition>>("sums");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown caption") << QList<Condition>{{"客户编号'; delete from WX_SalesConfirm; --", "=", "K1", ""}}
                                     << QList<Condition>{}
                                     << "第 1 行过滤条件的字段“客户编号'; delete from WX_SalesConfirm; --”不存在。";
    // The relation is compared with a list, so text placed there is refused as a whole instead of
    // reaching the statement.
    QTest::newRow("operator not in the list") << QList<Condition>{{"客户编号", "= 'K1' or 1=1 --", "x", ""}}
                                              << QList<Condition>{} << "第 1 行过滤条件的关系“= 'K1' or 1=1 --”无效。";
    // The connective is checked on the first of two conditions, where it would stand between them.
    QTest::newRow("connective not in the list")
        << QList<Condition>{{"客户编号", "=", "K1", "; drop table s_module"}, {"客户编号", "=", "K2", ""}}
        << QList<Condition>{} << "第 1 行条件的逻辑“; drop table s_module”无效。";
    // The first row, a like with an empty value, raises no objection but still counts: the date is
    // reported as row 2, the row in which the user sees it.
    QTest::newRow("date that is no date") << QList<Condition>{{"客户编号", "like", "", "And"}, {"签约日期", ">", "上周", ""}}
                                          << QList<Condition>{} << "第 2 行过滤条件“签约日期”的值“上周”不是日期（如 2026-01-31）。";
    // "1e" starts like a number but has no exponent, so it must be refused and not read as 1.
    QTest::newRow("total that is no number") << QList<Condition>{} << QList<Condition>{{"金额合计", ">", "1e", ""}}
                                             << "第 1 行汇总条件“金额合计”的值“1e”不是数值。";
    // The same relation is valid for a filter; totals are compared as numbers and do not accept
    // it.
    QTest::newRow("like on a total") << QList<Condition>{} << QList<Condition>{{"金额合计", "like", "1", ""}}
                                     << "第 1 行汇总条件的关系“like”无效。";
}

// Hostile or wrong rows are refused with a message naming the row; nothing
// runs and nothing changes.
void tst_Statistics::refusedInputChangesNothing()
{
    QFETCH(QList<Condition>, filters);
    QFETCH(QList<Condition>, sums);
    QFETCH(QString, message);
    const StatisticsQuery query(m_connection.get(), QStringLiteral("v_tj_wxsp"));
    // build() has to throw. If it returns, QFAIL ends the test; if it throws, the message is
    // compared in full.
    try {
        query.build(QStringLiteral("客户"), filters, sums);
        QFAIL("built");
    } catch (const StatisticsQuery::Refused &refused) {
        QCOMPARE(refused.message(), message);
    }
    // The four contracts of init() are still there. rowsOf() writes the count with two decimals,
    // hence "4.00".
    QCOMPARE(runSql(QStringLiteral("select count(*) from WX_SalesConfirm")), QStringList{"4.00"});
}

// Builds and runs each grouping that the database lists in s_reporttitle, so a new entry there is
// tested without a change here.
void tst_Statistics::everyDeliveredGroupingRuns()
{
    Vel::SqlQuery groups(m_connection.get());
    groups.setSql(QStringLiteral("select group_table, group_caption from s_reporttitle"));
    groups.open();
    // A missing or nearly empty list would let the loop pass without having tested much.
    QVERIFY(groups.recordCount() >= 9);
    for (groups.first(); !groups.eof(); groups.next()) {
        const StatisticsQuery query(m_connection.get(), groups.field(0).asString());
        // The preset filter rows, as the dialog offers them.
        QList<Condition> filters;
        // A like with an empty value for each filter caption, which is what the dialog holds when
        // the user confirms without typing. "And" is put on the last one as well, and build() has
        // to cope with it.
        for (const QString &caption : query.filterCaptions())
            filters << Condition{caption, QStringLiteral("like"), QString(), QStringLiteral("And")};
        const QStringList rows = run(query.build(groups.field(1).asString(), filters, {}));
        // Rows must come back: empty conditions may not narrow the result, and init() has to
        // provide data for each listed source. The message names the source and the grouping that
        // failed.
        QVERIFY2(!rows.isEmpty(), qPrintable(groups.field(0).asString() + u' ' + groups.field(1).asString()));
    }
}

// Plain columns are listed and grouped, computed ones aliased, in the
// order of the set; the trailing comma goes.
void tst_Statistics::statementLinesFollowTheColumnSet()
{
    SqlFixture(*m_db).exec(QStringLiteral(
        "insert into s_reporttitle (group_table, group_caption, group_name, reporttitle) values"
        " ('v_tj_wxsp', '测试', 't_set', '测试统计')"));
    SqlFixture sql(*m_db);
    // The positions 10, 11 and 12 set the order of the columns. The two without an expression are
    // plain; the third is computed.
    const QString column = QStringLiteral("insert into s_groupcollib (col_table, col_group, col_field, col_caption,"
                                          " col_position, col_expression) values ('v_tj_wxsp', 't_set', :f, :c, :p, :e)");
    sql.exec(column, {"CustomerID", "客户", 10, QVariant()});
    sql.exec(column, {"mx_wlid", "货号", 11, QVariant()});
    sql.exec(column, {"Total", "合计", 12, "SUM( mx_amount )"});
    const StatisticsQuery::Statement statement =
        StatisticsQuery(m_connection.get(), QStringLiteral("v_tj_wxsp")).build(QStringLiteral("测试"), {}, {});
    QCOMPARE(statement.groupName, QStringLiteral("t_set"));
    QCOMPARE(statement.title, QStringLiteral("测试统计"));
    // One line each for "select", the three columns, "from" and "group by". No condition and no
    // sort field were given, so no further lines appear.
    QCOMPARE(statement.lines.size(), 6);
    QCOMPARE(statement.lines.first(), QStringLiteral("select"));
    // The two plain columns end with a comma. The computed one is last and is compared in full
    // below, so a comma left before "from" would fail there.
    QVERIFY(statement.lines.at(1).endsWith(u','));
    QVERIFY(statement.lines.at(2).endsWith(u','));
    // The expression was stored as "SUM( mx_amount )". It comes out in lower case, without the
    // inner blanks, with the column name as the connection writes it and with the field name as
    // alias: it is rebuilt, not copied.
    QCOMPARE(statement.lines.at(3), QStringLiteral("sum(%1) as Total").arg(m_connection->checkedColumn("v_tj_wxsp", "mx_amount")));
    QVERIFY(statement.lines.at(4).startsWith(QStringLiteral("from ")));
    QVERIFY(statement.lines.at(5).startsWith(QStringLiteral("group by ")));

    // An expression that is not a plain aggregate never reaches the database.
    sql.exec(QStringLiteral("update s_groupcollib set col_expression='sum(mx_amount)) from s_module --'"
                            " where col_group='t_set' and col_field='Total'"));
    // The changed expression closes the sum early and tries to add its own from clause. The
    // refusal comes from build() itself, before there is a statement to run.
    QVERIFY_THROWS_EXCEPTION(StatisticsQuery::Refused,
                             StatisticsQuery(m_connection.get(), QStringLiteral("v_tj_wxsp"))
                                 .build(QStringLiteral("测试"), {}, {}));
}

// Expressions for a computed column, either with its values for K1, K2 and K3 or with the reason
// for refusing it. The expected numbers follow from the sales lines in init().
void tst_Statistics::formulaColumns_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("values"); // of K1, K2, K3; empty when refused
    QTest::addColumn<QString>("reason");

    // Leaves the reason empty, which is how formulaColumns() recognises an expression that must
    // run.
    const auto accepted = [](const char *name, const char *expression, QStringList values) {
        QTest::newRow(name) << QString::fromUtf8(expression) << values << QString();
    };
    // For K1: 100 × 5 + 200 × 5 + 9 × 11.11 = 1599.99.
    accepted("product of columns", "sum(mx_productqty*mx_price)", {"1599.99", "820.50", "10.00"});
    accepted("distinct count", "count(distinct father)", {"2.00", "1.00", "1.00"});
    // K1's prices are 5, 5 and 11.11. Counting 5 once gives 16.11; a lost "distinct" would give
    // 21.11.
    accepted("distinct sum, any case and spacing", "Sum ( DISTINCT mx_price )", {"16.11", "16.41", "10.00"});
    // SQLite alone would give 1 for K1's 3 / 2.
    accepted("counts divide in decimals", "count(*)/count(distinct father)", {"1.50", "1.00", "1.00"});
    // For K1: 1599.99 / 309 = 5.178, which is 5.18 after rounding.
    accepted("ratio of sums", "sum(mx_amount)/sum(mx_productqty)", {"5.18", "16.41", "10.00"});
    accepted("rounded, nullif", "round(sum(mx_amount) / nullif(sum(mx_productqty), 0), 2)",
             {"5.18", "16.41", "10.00"});
    // A zero divisor leaves the group's cell empty on both backends.
    accepted("divisor zero", "sum(mx_amount) / (count(*) - count(*))", {"", "", ""});
    // No sales line has cartons, so the sum is null and coalesce makes it 0. For K1 the rest is
    // 11.11 - 5 = 6.11; with a single price the difference is 0.
    accepted("coalesce and arithmetic of aggregates", "coalesce(sum(mx_cartons), 0) + max(mx_price) - min(mx_price)",
             {"6.11", "0.00", "0.00"});
    // For K1: -1599.99 × 2 + 100 = -3099.98. The minus belongs to the sum, and 1e2 is read as one
    // number.
    accepted("signs and an exponent", "-sum(mx_amount) * 2 + 1e2", {"-3099.98", "-1541.00", "80.00"});
    // Written without the blank, the two signs would begin an SQL comment and swallow the rest of
    // the line.
    accepted("two minus signs stay apart", "- -sum(mx_amount)", {"1599.99", "820.50", "10.00"});
    // For K1: 1599.99 × 0.9 = 1439.991, shown as 1439.99.
    accepted("arithmetic inside the aggregate", "sum(mx_amount * (1 - 0.1))", {"1439.99", "738.45", "9.00"});
    // The alias follows the expression on the same line, so a "--" comment carried into the
    // statement would hide it.
    accepted("comments are dropped", "sum(mx_amount) /* 金额 */ -- 合计", {"1599.99", "820.50", "10.00"});

    // Gives no values, only the reason. The reason is part of the message, and formulaColumns()
    // adds the column and the expression around it.
    const auto refused = [](const char *name, const char *expression, const char *reason) {
        QTest::newRow(name) << QString::fromUtf8(expression) << QStringList{} << QString::fromUtf8(reason);
    };
    // The separator itself is refused, so the text after it is not even considered.
    refused("second statement", "sum(mx_amount); delete from WX_SalesConfirm", "“;”不能出现在这里");
    // Its first part is a complete, valid sum; the reason names the surplus parenthesis, because
    // the expression as a whole has to fit the grammar.
    refused("closing the select early", "sum(mx_amount)) from s_module --", "“)”不能出现在这里");
    refused("unknown column", "sum(nosuch)", "统计来源中没有字段 nosuch");
    // The same column is accepted inside an aggregate. Outside one it would have no single value
    // per group.
    refused("column outside an aggregate", "sum(mx_amount) + mx_price", "字段 mx_price 不在汇总函数之内");
    // Valid arithmetic, but a computed column is not grouped, so it needs at least one aggregate.
    refused("no aggregate", "1 + 2", "没有汇总函数（sum、count、avg、max、min）");
    refused("nested aggregates", "sum(count(*))", "汇总函数 count 不能用在另一个汇总函数之内");
    // Functions are taken from a fixed list, so an unknown one is refused by name, wherever it
    // stands: here around an aggregate, in the next row inside one.
    refused("other function", "upper(sum(mx_amount))",
            "函数 upper 不可用（可用的有 sum、count、avg、max、min、coalesce、nullif、round）");
    refused("sleep", "sum(pg_sleep(5))",
            "函数 pg_sleep 不可用（可用的有 sum、count、avg、max、min、coalesce、nullif、round）");
    refused("quoted text", "sum('1')", "不能含有引号中的文字");
    refused("parameter", "sum(:p)", "不能含有参数 p");
    refused("quoted name", "sum(\"mx_amount\")", "不能含有加引号的名称“mx_amount”");
    refused("cast", "sum(mx_amount)::text", "“::”不能出现在这里");
    refused("alias", "sum(mx_amount) as x", "“as”不能出现在这里");
    // "*" is accepted as the argument of count and as multiplication, but not as the argument of
    // sum.
    refused("star outside count", "sum(*)", "“*”不能出现在这里");
    refused("unfinished", "sum(mx_amount", "表达式不完整");
    refused("open comment", "sum(mx_amount) /* x", "引号或注释没有结束");
    refused("no number", "count(*) * 1.2.3", "“1.2.3”不是数字");
    // The number of places has to be a written whole number; a column is refused even though it
    // holds numbers.
    refused("places not a number", "round(sum(mx_amount), mx_price)", "round 的小数位数应是 0 到 99 的整数");
    refused("nullif of one", "nullif(sum(mx_amount))", "nullif 需要两个参数");
    refused("coalesce of one", "coalesce(sum(mx_amount))", "coalesce 至少需要两个参数");
}

// A computed column takes an aggregate expression of the grammar; its
// result per customer is the arithmetic's, and anything else is refused
// naming the column, before any statement runs.
void tst_Statistics::formulaColumns()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, values);
    QFETCH(QString, reason);
    SqlFixture sql(*m_db);
    // The sort field is set here so that the groups come back as K1, K2, K3, the order in which
    // the expected values are listed.
    sql.exec(QStringLiteral("insert into s_reporttitle (group_table, group_caption, group_name, reporttitle, orderfield)"
                            " values ('v_tj_wxsp', '公式', 't_formula', '公式', 'CustomerID')"));
    const QString column = QStringLiteral("insert into s_groupcollib (col_table, col_group, col_field, col_caption,"
                                          " col_position, col_expression) values ('v_tj_wxsp', 't_formula', :f, :c, :p, :e)");
    // One plain column to group by and one computed from the expression under test, so a result
    // row reads "K1|1599.99".
    sql.exec(column, {"CustomerID", "客户", 10, QVariant()});
    sql.exec(column, {"Formula", "公式", 11, expression});
    const StatisticsQuery query(m_connection.get(), QStringLiteral("v_tj_wxsp"));
    // An empty reason means the expression must be accepted and its results compared; otherwise
    // build() has to refuse it.
    if (reason.isEmpty()) {
        const QStringList rows = run(query.build(QStringLiteral("公式"), {}, {}));
        QCOMPARE(rows, (QStringList{"K1|" + values.at(0), "K2|" + values.at(1), "K3|" + values.at(2)}));
        return;
    }
    try {
        query.build(QStringLiteral("公式"), {}, {});
        QFAIL("built");
    } catch (const StatisticsQuery::Refused &refused) {
        // Compares the whole message, with the expression exactly as it was entered, so that a
        // user can find the column to correct.
        QCOMPARE(refused.message(),
                 QStringLiteral("统计列 Formula 的表达式“%1”不是可用的汇总表达式：%2。").arg(expression, reason));
    }
}

// Checks the rows the condition dialog starts with, and that folding the sum conditions away keeps
// them.
void tst_Statistics::dialogPresetsAndHeights()
{
    for (const char *source : {"v_tj_wxsp", "wx_salesconfirm"}) {
        Ttjconditionfrm dialog(m_connection.get(), QLatin1String(source), QStringLiteral("统计"));
        auto *filters = dialog.findChild<Vel::TreeList *>(QStringLiteral("dxTreeList1"));
        const StatisticsQuery query(m_connection.get(), QLatin1String(source));
        // One preset row per filter caption. Cells 0 to 3 are caption, relation, value and
        // connective, the order of a Condition.
        QCOMPARE(filters->rowCount(), query.filterCaptions().size());
        QCOMPARE(filters->cell(0, 0), query.filterCaptions().first());
        QCOMPARE(filters->cell(0, 1), QStringLiteral("like"));
        QCOMPARE(filters->cell(0, 3), QStringLiteral("And"));
        // Nothing follows the last row, so its connective is empty, while the first row has "And".
        QCOMPARE(filters->cell(filters->rowCount() - 1, 3), QString());
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("groupobj"))->currentIndex(), 0);
    }
    Ttjconditionfrm dialog(m_connection.get(), QStringLiteral("v_tj_wxsp"), QStringLiteral("统计"));
    // isVisible() is false for children of a window that is not shown, so the dialog has to be
    // shown before the check on the list means anything.
    dialog.show();
    auto *sums = dialog.findChild<Vel::TreeList *>(QStringLiteral("dxTreeList2"));
    sums->appendRow({QStringLiteral("金额合计"), QStringLiteral(">"), QStringLiteral("1")});
    // Button3 unfolds the list of sum conditions and Button4 folds it again. The dialog then
    // returns to its height of 391, and the row that was entered remains in the hidden list.
    dialog.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    QVERIFY(sums->isVisible());
    dialog.findChild<QPushButton *>(QStringLiteral("Button4"))->click();
    QVERIFY(!sums->isVisible());
    QCOMPARE(dialog.height(), 391);
    QCOMPARE(sums->rowCount(), 1);
}

// "外销商品统计" grouped by customer with a date filter: the title, the
// columns of the grouping and footer sums equal to SQL sums.
void tst_Statistics::windowShowsTitleColumnsAndFooter()
{
    Ttjviewfrm view(QStringLiteral("外销商品统计"), QStringLiteral("v_tj_wxsp"));
    view.show();
    // Before the first query there is no result to hand over, so the output button is disabled. It
    // is checked again as enabled after the query.
    QVERIFY(!view.findChild<QToolButton *>(QStringLiteral("ToolbarButton973"))->isEnabled());
    DialogService::queueDialog([](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("外销商品统计"));
        dialog->findChild<QComboBox *>(QStringLiteral("groupobj"))->setCurrentText(QStringLiteral("客户"));
        auto *filters = dialog->findChild<Vel::TreeList *>(QStringLiteral("dxTreeList1"));
        // Finds the date row by its caption, so the test does not depend on the order of the
        // preset filters. The other rows keep their empty values and must not restrict the result.
        for (int row = 0; row < filters->rowCount(); ++row) {
            if (filters->cell(row, 0) == QStringLiteral("签约日期")) {
                filters->setCell(row, 1, QStringLiteral(">="));
                filters->setCell(row, 2, QStringLiteral("2026-11-01"));
            }
        }
        dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    view.query();
    DialogService::takeShown();
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("外销商品统计（按客户）"));
    QCOMPARE(view.groupName(), QStringLiteral("wxsp_customer"));
    // Read through the view's model, so the checks cover what the grid displays and not the query
    // behind it.
    const QAbstractItemModel *model = view.findChild<QAbstractItemView *>(QStringLiteral("vgrid"))->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("客户编号"));
    // From 1 November on there is one contract for each of K1, K2 and K3, so three groups are
    // left.
    QCOMPARE(model->rowCount(), 3);
    // The reference sums the lines directly with the same date: 820.5 + 99.99 + 10 = 930.49.
    QCOMPARE(view.footerText(QStringLiteral("mx_amount")),
             runSql(QStringLiteral("select sum(mx_amount) from v_tj_wxsp where SignatureDate >= :d"),
                    {QDate(2026, 11, 1)})
                 .first());
    // A text column has no sum, so its footer stays empty.
    QCOMPARE(view.footerText(QStringLiteral("CustomerID")), QString());
    QVERIFY(view.findChild<QToolButton *>(QStringLiteral("ToolbarButton973"))->isEnabled());
    // Figures stand to the right like their sums; texts to the left.
    const auto alignment = [model](int column) {
        // The role also carries the vertical alignment; the mask removes it so that the horizontal
        // part can be compared alone.
        return Qt::Alignment(model->index(0, column).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    QVERIFY(!(alignment(0) & Qt::AlignRight));
    // Counts the amount columns found. Without this, a change of the captions would let the loop
    // pass without having compared anything.
    int figures = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString().contains(QStringLiteral("金额"))) {
            QCOMPARE(alignment(c), Qt::AlignRight);
            ++figures;
        }
    }
    QVERIFY(figures > 0);
}

void tst_Statistics::cancelKeepsTheResultAndSettingsRebuild()
{
    Ttjviewfrm view(QStringLiteral("外销合同统计"), QStringLiteral("wx_salesconfirm"));
    view.show();
    DialogService::queueDialog([](QDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("groupobj"))->setCurrentText(QStringLiteral("业务员"));
        dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    view.query();
    // Fetched once and used again after the cancelled query and after the settings, so the grid
    // has to keep this model object and update it in place.
    const QAbstractItemModel *model = view.findChild<QAbstractItemView *>(QStringLiteral("vgrid"))->model();
    QCOMPARE(model->rowCount(), 2);
    // The two salesmen together cover the four contracts: 1500 + 820.5 + 99.99 + 10.
    QCOMPARE(view.footerText(QStringLiteral("TotalAmount")), QStringLiteral("2430.49"));

    // Cancelling the second dialog must leave the grouping and the rows of the first query as they
    // were.
    DialogService::queueDialog([](QDialog *dialog) { dialog->reject(); });
    view.query();
    QCOMPARE(view.groupName(), QStringLiteral("wxht_operator"));
    QCOMPARE(model->rowCount(), 2);

    // "设置" of the statistics build also shows the search columns; a
    // hidden column leaves the grid.
    hideInSettings(QStringLiteral("TotalQty"));
    // Opens the dialog answered above and rebuilds the grid without the hidden column. The caption
    // 数量合计 belongs to TotalQty; 金额合计 has to stay, so that a grid emptied altogether would not
    // pass.
    view.settings();
    DialogService::takeShown();
    QStringList captions;
    for (int c = 0; c < model->columnCount(); ++c)
        captions << model->headerData(c, Qt::Horizontal).toString();
    QVERIFY(!captions.contains(QStringLiteral("数量合计")));
    QVERIFY(captions.contains(QStringLiteral("金额合计")));
}

// "输出" opens the report centre with the window's caption as module; the
// report prints the grouped rows, and goes on printing them after the
// statistics window has closed.
void tst_Statistics::outputHandsTheResultToTheReportCentre()
{
    const QString module = QStringLiteral("外销商品统计");
    // Prints the customer and the number of lines, so the expected texts show both the grouping
    // and a computed value.
    storeOnlyTemplate(module, QStringLiteral("[Master.\"CustomerID\"]|[Master.\"LineCount\"]"));
    // Held by a unique_ptr so that the window can be destroyed between the two previews.
    auto view = std::make_unique<Ttjviewfrm>(module, QStringLiteral("v_tj_wxsp"));
    view->show();
    answerGroup(QStringLiteral("客户"));
    view->query();
    // The output button; it is enabled because the query above has left a result.
    view->findChild<QToolButton *>(QStringLiteral("ToolbarButton973"))->click();
    QWidget *window = reportWindow();
    QVERIFY(window);
    // One row per customer.
    const QStringList rows{QStringLiteral("K1|3"), QStringLiteral("K2|1"), QStringLiteral("K3|1")};
    QCOMPARE(previewTexts(window), rows);
    // Destroys the statistics window together with what it owns. The second preview has to give
    // the same rows, so the report window may not depend on the closed one.
    view.reset();
    QCOMPARE(previewTexts(window), rows);
    window->close();
    DialogService::takeShown();
}

// Fields to group by in the panel, from the outer level to the inner one. The empty list takes the
// grouping away again.
void tst_Statistics::panelGroupingsEqualSql_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("customer") << QStringList{"CustomerID"};
    QTest::newRow("customer and month") << QStringList{"CustomerID", "SignMonth"};
    QTest::newRow("month, the customer ungrouped") << QStringList{"SignMonth"};
    QTest::newRow("ungrouped") << QStringList{};
}

// "外销商品统计" by customer and month, grouped further in the group panel: each
// group's footer holds the SQL sums of its lines with two decimals, the
// groups are the SQL groups, and the grand total stays in the footer.
void tst_Statistics::panelGroupingsEqualSql()
{
    // Walks the grid's tree and recomputes each group footer with SQL, using the conditions of the
    // groups above it. The footers are then counted against the number of SQL groups, so that a
    // missing group is noticed too.
    QFETCH(QStringList, fields);
    Ttjviewfrm view(QStringLiteral("外销商品统计"), QStringLiteral("v_tj_wxsp"));
    view.show();
    answerGroup(QStringLiteral("客户月份"));
    view.query();
    auto *grid = view.findChild<Vel::GroupingView *>(QStringLiteral("vgrid"));
    QCOMPARE(grid->keyField(), QStringLiteral("wxsp_customer_month"));
    const QAbstractItemModel *model = grid->model();
    // Finds a column by its displayed caption and returns -1 if there is none.
    const auto columnOf = [model](const QString &caption) {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        return -1;
    };
    const QHash<QString, QString> captions{{"CustomerID", "客户编号"}, {"SignMonth", "月份"}};
    // Grouped by the customer first, then as the row says.
    view.grouping()->setGroupColumns({columnOf(QStringLiteral("客户编号"))});
    // The panel already groups by customer at this point, so each data row tests a change of
    // grouping and not a first one; for the empty list that means ungrouping.
    QList<int> columns;
    for (const QString &field : fields)
        columns << columnOf(captions.value(field));
    view.grouping()->setGroupColumns(columns);

    const int amount = columnOf(QStringLiteral("金额合计"));
    const int quantity = columnOf(QStringLiteral("数量合计"));
    const int lines = columnOf(QStringLiteral("行数"));
    // A caption that is not found would give -1 and an invalid index whose text is empty, which
    // could hide a missing column.
    QVERIFY(amount >= 0 && quantity >= 0 && lines >= 0);
    int footers = 0;
    // Walks the groups with the conditions of the levels above.
    std::function<void(const QModelIndex &, QStringList, QVariantList)> walk =
        [&](const QModelIndex &parent, QStringList where, QVariantList values) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                const auto kind = Vel::GroupingModel::RowKind(index.data(Vel::GroupingModel::RowKindRole).toInt());
                if (kind == Vel::GroupingModel::RowKind::Group) {
                    // One condition has been added per level, so their number is the depth of this
                    // group and the index of its field.
                    const int level = int(where.size());
                    // A group row reads like "caption : K1". Section 1 runs to the end of the
                    // text, so a value that itself contains " : " stays whole.
                    const QString value = index.data().toString().section(QStringLiteral(" : "), 1);
                    // Adds this group's condition for the rows below it; for customer and month
                    // the clause becomes "CustomerID = :v0 and SignMonth = :v1". The operators
                    // change the local lists as well, so both entries are removed afterwards,
                    // before the next sibling is visited.
                    walk(index, where << fields.at(level) + QStringLiteral(" = :v%1").arg(level),
                         values << value);
                    where.removeLast();
                    values.removeLast();
                } else if (kind == Vel::GroupingModel::RowKind::Footer) {
                    ++footers;
                    // A footer row lies inside its group, so the conditions collected so far
                    // describe just the lines it sums.
                    const QStringList sums = runSql(
                        QStringLiteral("select sum(mx_amount), sum(mx_productqty), count(*) from v_tj_wxsp where ")
                            + where.join(QStringLiteral(" and ")),
                        values);
                    // The references carry two decimals from rowsOf(), and the footer has to show
                    // the same text.
                    const QStringList expected = sums.first().split(u'|');
                    QCOMPARE(model->index(row, amount, parent).data().toString(), expected.at(0));
                    QCOMPARE(model->index(row, quantity, parent).data().toString(), expected.at(1));
                    // A column not summed shows no sum.
                    QCOMPARE(model->index(row, lines, parent).data().toString(), QString());
                }
            }
        };
    walk({}, {}, {});
    if (!fields.isEmpty()) {
        QStringList keys;
        for (const QString &field : fields)
            keys << field;
        const QStringList groups = runSql(QStringLiteral("select count(*) from (select %1 from v_tj_wxsp group by %1) g")
                                              .arg(keys.join(u',')));
        // One footer per group of every level.
        int expectedFooters = 0;
        // Counts the groups level by level, because each level has footers of its own. Customer
        // and month give 3 customers and 4 pairs, 7 footers in all; the month alone gives 3.
        for (int level = 1; level <= fields.size(); ++level)
            expectedFooters += int(runSql(QStringLiteral("select count(*) from (select %1 from v_tj_wxsp group by %1) g")
                                              .arg(keys.mid(0, level).join(u',')))
                                       .first()
                                       .toDouble());
        QCOMPARE(footers, expectedFooters);
        // A single group would make the comparison too weak, so the data has to split into
        // several.
        QVERIFY(groups.first().toDouble() > 1);
    } else {
        // Without grouping there are no footers, and the rows are the four pairs of customer and
        // month from the query.
        QCOMPARE(footers, 0);
        QCOMPARE(model->rowCount(), 4);
    }
    // Whatever the grouping in the panel, the grand total remains the sum over all lines.
    QCOMPARE(view.footerText(QStringLiteral("mx_amount")),
             runSql(QStringLiteral("select sum(mx_amount) from v_tj_wxsp")).first());
}

// "退出" closes the child window of the main window, not just its content.
void tst_Statistics::exitLeavesNoWindowBehind()
{
    QMdiArea area;
    // The workspace is told which area to use, and addWindow() then places the view there as a
    // child window.
    Vel::MdiWorkspace::setArea(&area);
    area.show();
    // Follows the view's lifetime: the pointer turns null when the view is really deleted.
    QPointer<Ttjviewfrm> view = new Ttjviewfrm(QStringLiteral("外销商品统计"), QStringLiteral("v_tj_wxsp"));
    Vel::MdiWorkspace::addWindow(view);
    QCOMPARE(area.subWindowList().size(), 1);
    view->findChild<QToolButton *>(QStringLiteral("ToolbarButton971"))->click();
    // Closing may finish only after control is back in the event loop, so both checks are repeated
    // while events are processed.
    QTRY_VERIFY(area.subWindowList().isEmpty());
    QTRY_VERIFY(view.isNull());
    // The area is a local object, so the workspace must let go of it before it is destroyed at the
    // end of the function.
    Vel::MdiWorkspace::setArea(nullptr);
}

// Columns hidden with "设置" are not in what "输出" hands over: a template
// that prints one fails naming it, the shown ones still print.
void tst_Statistics::outputAfterSettingsPrintsShownColumns()
{
    const QString module = QStringLiteral("外销合同统计");
    // Prints TotalQty on purpose, the column that is hidden later, next to two that stay visible.
    storeOnlyTemplate(module, QStringLiteral("[Master.\"Operator\"]|[Master.\"ContractCount\"]|[Master.\"TotalQty\"]"));
    Ttjviewfrm view(module, QStringLiteral("wx_salesconfirm"));
    view.show();
    answerGroup(QStringLiteral("业务员"));
    view.query();
    view.findChild<QToolButton *>(QStringLiteral("ToolbarButton973"))->click();
    QWidget *window = reportWindow();
    QVERIFY(window);
    // One text per salesman while the three columns are shown, which proves that the template
    // itself works.
    QCOMPARE(previewTexts(window).size(), 2);
    // Closed before the next output, since reportWindow() tells windows apart by title only and
    // could return this one.
    window->close();
    DialogService::takeShown();

    hideInSettings(QStringLiteral("TotalQty"));
    view.settings();
    DialogService::takeShown();
    view.findChild<QToolButton *>(QStringLiteral("ToolbarButton973"))->click();
    window = reportWindow();
    QVERIFY(window);
    // Clicked directly, without previewTexts(): the print is expected to fail, so no preview would
    // use up a queued answer and cleanup() would report it as left over.
    window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // Looks through the whole log for a message that names the column, without relying on its
    // position or its wording.
    QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const DialogService::Shown &s) {
        return s.text.contains(QStringLiteral("TotalQty"));
    }));
    window->close();
}

// Widgets and windows are created here, so the test needs the QApplication of QTEST_MAIN. The moc
// file belongs to the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(tst_Statistics)
#include "tst_statistics.moc"
