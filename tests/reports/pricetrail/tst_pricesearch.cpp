/*
 * Tests the price search window against a fresh database for each test, filled by init() with five
 * quotations whose dates, customers and product numbers are chosen to tell near matches apart.
 * Some tests call PriceSearch() as the menu and the forms do and act on the dialog through a step
 * queued beforehand; others build a TPriceSearch and work its fields directly. Both ways compare
 * the rows of the grid with the four figures of the status bar, which have to describe the same
 * rows. The expected counts and averages follow from the quotations in init(), so a change there
 * changes most tests.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <reports/pricetrail/Pricetrail.h>
#include <reports/pricetrail/TPriceSearch.h>

#include <platform/core/Session.h>
#include <platform/windows/DialogService.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using Vel::DialogService;

namespace {

// Taken once at program start, so that the dates stored by the tests and the dates they expect are
// counted from the same day.
const QDate today = QDate::currentDate();

// Callers use the result without checking it, so the dialog has to contain a table view named
// vGrid.
QTableView *grid(QDialog *dialog)
{
    return dialog->findChild<QTableView *>(QStringLiteral("vGrid"));
}

// The texts of one grid column, by field, top to bottom.
QStringList columnTexts(QDialog *dialog, const QString &caption)
{
    const QAbstractItemModel *model = grid(dialog)->model();
    QStringList texts;
    // The column is looked up by its caption because its position depends on the stored column
    // set. An unknown caption gives an empty list, which a comparison with expected rows then
    // reports.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() != caption)
            continue;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, c).data().toString();
    }
    return texts;
}

// The four status panels, read from the window (the export's window comes
// from the library's own copy of the class).
QStringList statusOf(QDialog *dialog)
{
    QStringList texts;
    // The texts come in the order of the child labels. The tests compare whole lists, so this
    // order has to stay average, lowest, highest, latest.
    for (const QLabel *panel : dialog->findChild<QStatusBar *>(QStringLiteral("StatusBar1"))->findChildren<QLabel *>())
        texts << panel->text();
    return texts;
}

QStringList captions(QDialog *dialog)
{
    // Reads the model and not the header, so the result shows which columns exist and is not
    // affected by sections the user has moved.
    const QAbstractItemModel *model = grid(dialog)->model();
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->headerData(c, Qt::Horizontal).toString();
    return texts;
}

} // namespace

class tst_PriceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openedFromTheMenuListsNothing();
    void passedProductMatchesExactly_data();
    void passedProductMatchesExactly();
    void typedTextMatchesAPart();
    void dateRangeLimitsListAndFigures();
    void noMatchLeavesTheFiguresEmpty();
    void salesContractLinesAreASource();
    void purchaseLinesMatchTheSupplier();
    void disabledRightOpensNothing();
    void settingsAndLayoutShapeTheGrid();
    void hostileTextIsPlainText();

private:
    void quote(const QString &id, const QString &customer, const QDate &date,
               const QList<std::pair<QString, double>> &lines);

    // Made once for the whole run, while the database below is replaced for each test. Being
    // declared first, it is also destroyed last.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_PriceSearch::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_PriceSearch::init()
{
    // The database has to exist and be current before quote() writes to it. Resetting the dialog
    // service keeps steps and messages of an earlier test out of this one.
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{});
    m_db->makeCurrent();
    DialogService::reset();
    // With the default start date three months back, Q1 to Q4 are in range and Q5, 200 days old,
    // is not. That leaves six lines: two each from Q1 and Q2, one each from Q3 and Q4. A10 and XA1
    // contain A1, and K010 contains K01, so a partial match shows up as extra rows.
    quote(QStringLiteral("Q1"), QStringLiteral("K01"), today.addDays(-80), {{"A1", 10.0}, {"A10", 99.0}});
    quote(QStringLiteral("Q2"), QStringLiteral("K01"), today.addDays(-30), {{"A1", 12.5}, {"XA1", 50.0}});
    quote(QStringLiteral("Q3"), QStringLiteral("K01"), today.addDays(-5), {{"A1", 11.0}});
    quote(QStringLiteral("Q4"), QStringLiteral("K010"), today.addDays(-6), {{"A1", 7.0}});
    quote(QStringLiteral("Q5"), QStringLiteral("K01"), today.addDays(-200), {{"A1", 3.0}});
}

void tst_PriceSearch::cleanup()
{
    // A step still waiting means that a dialog the test expected was never opened.
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_db.reset();
}

void tst_PriceSearch::quote(const QString &id, const QString &customer, const QDate &date,
                            const QList<std::pair<QString, double>> &lines)
{
    SqlFixture sql(*m_db);
    sql.exec(QStringLiteral("insert into WX_Quote (B_ID, CustomerID, QuoteDate) values (:b, :c, :d)"),
             {id, customer, date});
    // Incremented before use, so the lines of a quotation are numbered from 1.
    int number = 0;
    for (const auto &[product, price] : lines) {
        sql.exec(QStringLiteral("insert into WX_QuoteSub (father, serial_number, mx_wlid, mx_price, mx_productqty)"
                                " values (:f, :n, :p, :price, 100)"),
                 {id, ++number, product, price});
    }
}

void tst_PriceSearch::openedFromTheMenuListsNothing()
{
    // Queued before the call below, because PriceSearch() shows its dialog within the call. The
    // step ends with reject() so that the dialog closes and the call can return.
    DialogService::queueDialog([](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("历史价格查询"));
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("modulename"))->currentIndex(), -1);
        QCOMPARE(grid(dialog)->model()->columnCount(), 0);
        // Before the first search the panels hold the bare captions. After a search a colon
        // follows, even when nothing was found.
        QCOMPARE(statusOf(dialog), (QStringList{"平均价格", "最低价格", "最高价格", "最近价格"}));
        QCOMPARE(dialog->findChild<QDateEdit *>(QStringLiteral("BeginDate"))->date(), today.addMonths(-3));

        // Choosing a module fills everything; the empty product matches all.
        dialog->findChild<QComboBox *>(QStringLiteral("modulename"))->setCurrentIndex(0);
        QVERIFY(captions(dialog).contains(QStringLiteral("报价单号")));
        // The lines of Q1 to Q4, whatever their product or customer: 2 + 2 + 1 + 1.
        QCOMPARE(grid(dialog)->model()->rowCount(), 6);
        dialog->reject();
    });
    PriceSearch(qApp, QString(), QString(), QString());
    QCOMPARE(DialogService::takeShown().size(), 1);
}

void tst_PriceSearch::passedProductMatchesExactly_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QStringList>("prices"); // latest first
    QTest::addColumn<QStringList>("figures");
    // The average is (11 + 12.5 + 10) / 3 = 11.17, shown as 11.2. Q5 at 3 lies before the start
    // date, otherwise it would be the lowest price.
    QTest::newRow("A1 of K01") << "A1" << "K01" << QStringList{"11", "12.5", "10"}
                               << QStringList{"平均价格:11.2", "最低价格:10", "最高价格:12.5", "最近价格:11"};
    // Without a customer K010 joins in. Its 7 is six days old and so stands between the 11 of five
    // days ago and the 12.5 of thirty; the average is 40.5 / 4 = 10.125, shown as 10.1.
    QTest::newRow("A1 of any customer") << "A1" << "" << QStringList{"11", "7", "12.5", "10"}
                                        << QStringList{"平均价格:10.1", "最低价格:7", "最高价格:12.5", "最近价格:11"};
    QTest::newRow("lower-case number") << "a10" << "k01" << QStringList{"99"}
                                       << QStringList{"平均价格:99", "最低价格:99", "最高价格:99", "最近价格:99"};
}

// A product and customer passed by a form are matched exactly: A1 lists
// neither A10 nor XA1, K01 not K010.
void tst_PriceSearch::passedProductMatchesExactly()
{
    QFETCH(QString, product);
    QFETCH(QString, customer);
    QFETCH(QStringList, prices);
    QFETCH(QStringList, figures);

    DialogService::queueDialog([&](QDialog *dialog) {
        QVERIFY(captions(dialog).contains(QStringLiteral("报价单号")));
        QStringList listed;
        // Going through a number makes the comparison independent of decimals: a cell reading
        // 11.00 would count as 11.
        for (const QString &price : columnTexts(dialog, QStringLiteral("单价")))
            listed << QString::number(price.toDouble());
        QCOMPARE(listed, prices);
        QCOMPARE(statusOf(dialog), figures);
        dialog->reject();
    });
    PriceSearch(qApp, product, customer, QStringLiteral("外销报价"));
    DialogService::takeShown();
}

void tst_PriceSearch::typedTextMatchesAPart()
{
    TPriceSearch search(QStringLiteral("A1"), QStringLiteral("K01"), QStringLiteral("外销报价"));
    search.show();
    QCOMPARE(grid(&search)->model()->rowCount(), 3);
    auto *product = search.findChild<QLineEdit *>(QStringLiteral("productid"));
    // The same text is entered again by key presses. That alone turns the exact match of the
    // passed product into a partial one.
    product->clear();
    QTest::keyClicks(product, QStringLiteral("A1"));
    // Waits for the count, since the list need not be up to date when the last key press returns.
    // The customer was not typed and stays exact: a partial match on K01 would add the line of
    // K010 and give 6.
    QTRY_COMPARE(grid(&search)->model()->rowCount(), 5); // A1 three times, A10, XA1
    QCOMPARE(search.statusTexts().at(2), QStringLiteral("最高价格:99"));
}

void tst_PriceSearch::dateRangeLimitsListAndFigures()
{
    TPriceSearch search(QStringLiteral("A1"), QStringLiteral("K01"), QStringLiteral("外销报价"));
    search.show();
    // A year back brings in Q5, so the list grows from three to four rows and its 3 becomes the
    // lowest price.
    search.findChild<QDateEdit *>(QStringLiteral("BeginDate"))->setDate(today.addYears(-1));
    QCOMPARE(grid(&search)->model()->rowCount(), 4);
    QCOMPARE(search.statusTexts().at(1), QStringLiteral("最低价格:3"));
    // An end date ten days ago drops Q3. Of the remaining 3, 10 and 12.5 the last is the most
    // recent, because Q2 is thirty days old.
    search.findChild<QDateEdit *>(QStringLiteral("EndDate"))->setDate(today.addDays(-10));
    QCOMPARE(grid(&search)->model()->rowCount(), 3);
    QCOMPARE(search.statusTexts().at(3), QStringLiteral("最近价格:12.5"));
}

void tst_PriceSearch::noMatchLeavesTheFiguresEmpty()
{
    TPriceSearch search(QStringLiteral("NOPE"), QString(), QStringLiteral("外销报价"));
    search.show();
    QCOMPARE(grid(&search)->model()->rowCount(), 0);
    // Empty figures, not zeros: a 0 would read as a price that had been quoted.
    QCOMPARE(search.statusTexts(), (QStringList{"平均价格:", "最低价格:", "最高价格:", "最近价格:"}));
}

void tst_PriceSearch::salesContractLinesAreASource()
{
    SqlFixture sql(*m_db);
    sql.exec(QStringLiteral("insert into WX_SalesConfirm (B_ID, CustomerID, SignatureDate) values ('H1', 'K01', :d)"),
             {today.addDays(-3)});
    sql.exec(QStringLiteral("insert into WX_SalesConfirmSub (father, serial_number, mx_wlid, mx_price)"
                            " values ('H1', 1, 'A1', 13.25)"));
    TPriceSearch search(QStringLiteral("A1"), QStringLiteral("K01"), QStringLiteral("外销合同"));
    search.show();
    QCOMPARE(search.currentView(), QStringLiteral("v_tj_wxsp"));
    QCOMPARE(columnTexts(&search, QStringLiteral("合同编号")), QStringList{"H1"});
    QCOMPARE(search.statusTexts().at(3), QStringLiteral("最近价格:13.25"));

    // Back to the quotations: columns first, then the list.
    search.findChild<QComboBox *>(QStringLiteral("modulename"))->setCurrentIndex(0);
    QVERIFY(captions(&search).contains(QStringLiteral("报价单号")));
    QCOMPARE(grid(&search)->model()->rowCount(), 3);
}

// The supplier a purchase contract passes is matched exactly, as a product.
void tst_PriceSearch::purchaseLinesMatchTheSupplier()
{
    SqlFixture sql(*m_db);
    const QString header = QStringLiteral("insert into CG_Stock (B_ID, SupplyID, StockDate) values (:b, :s, :d)");
    sql.exec(header, {"P1", "S1", today.addDays(-20)});
    // S10 contains S1 and is the more recent purchase. A partial match would list two rows and
    // show 6 as the latest price.
    sql.exec(header, {"P2", "S10", today.addDays(-2)});
    const QString line = QStringLiteral("insert into CG_StockSub (father, serial_number, mx_wlid, mx_supplyid, mx_price)"
                                        " values (:f, 1, 'A1', :s, :p)");
    sql.exec(line, {"P1", "S1", 8.5});
    sql.exec(line, {"P2", "S10", 6});
    TPriceSearch search(QStringLiteral("A1"), QStringLiteral("S1"), QStringLiteral("采购合同"));
    search.show();
    QCOMPARE(search.currentView(), QStringLiteral("v_tj_cgsp"));
    QCOMPARE(grid(&search)->model()->rowCount(), 1);
    QCOMPARE(search.statusTexts().at(3), QStringLiteral("最近价格:8.5"));
}

// A user for whom the price search is disabled gets the message from the
// line menus of the forms too, and no window.
void tst_PriceSearch::disabledRightOpensNothing()
{
    SqlFixture(*m_db).exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                                          " values ('clerk', 1, 'clerk', 'PriceSearch', :level)"),
                           {QStringLiteral("禁用")});
    // The session is shared by the whole process. The user is set only around the call and cleared
    // before the first check, so a failing check cannot leave clerk in place for later tests.
    Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    PriceSearch(qApp, QStringLiteral("A1"), QStringLiteral("K01"), QStringLiteral("外销报价"));
    Vel::Session::instance().setUserId(QString());
    const auto shown = DialogService::takeShown();
    // Exactly one entry, the message: a window opened as well would be counted too.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QStringLiteral("历史价格查询")), qPrintable(shown.first().text));
}

// "设置" edits the column set; hiding a column takes it out of the grid.
// "保存设定" stores the order shown as positions 10, 11, ... of this set only.
void tst_PriceSearch::settingsAndLayoutShapeTheGrid()
{
    TPriceSearch search(QStringLiteral("A1"), QStringLiteral("K01"), QStringLiteral("外销报价"));
    search.show();
    const QStringList before = captions(&search);
    QVERIFY(before.contains(QStringLiteral("客户编号")));

    // First the dialog is left with Button2, which must discard the unchecked column, then with
    // Button1, which must apply it. In this order the first pass still finds the column in the
    // grid.
    for (bool confirm : {false, true}) {
        DialogService::queueDialog([confirm](QDialog *dialog) {
            auto *rows = dialog->findChild<QTableWidget *>(QStringLiteral("dxDBGrid1"));
            // The step below reads the field name from column 1 and the check box from column 4,
            // so the layout of the table is checked first.
            QCOMPARE(rows->columnCount(), 6); // no search columns in this build
            for (int row = 0; row < rows->rowCount(); ++row) {
                if (rows->item(row, 1)->text() == QLatin1String("CustomerID"))
                    rows->item(row, 4)->setCheckState(Qt::Unchecked);
            }
            dialog->findChild<QPushButton *>(confirm ? "Button1" : "Button2")->click();
        });
        search.findChild<QToolButton *>(QStringLiteral("SpeedButton9"))->click();
        DialogService::takeShown();
        QCOMPARE(captions(&search).contains(QStringLiteral("客户编号")), !confirm);
    }

    QHeaderView *header = grid(&search)->horizontalHeader();
    // Moves the section in the header only; the model and the stored positions stay as they are
    // until the menu action saves them.
    header->moveSection(0, 2); // the first column goes third
    // Read before saving, while position 10 still belongs to the column that has just been moved.
    const QString moved = SqlFixture(*m_db)
                              .value(QStringLiteral("select col_field from s_groupcollib where col_table='v_tj_quotesp'"
                                                    " and col_group='father' and col_position=10"))
                              .toString();
    // The action is triggered directly, without opening the menu, so it has to remain the first
    // one.
    QMenu *menu = search.findChild<QMenu *>();
    menu->actions().first()->trigger();
    QCOMPARE(DialogService::takeShown().value(0).text, QStringLiteral("设定成功!"));
    SqlFixture sql(*m_db);
    QCOMPARE(sql.value(QStringLiteral("select col_position from s_groupcollib where col_table='v_tj_quotesp'"
                                      " and col_group='father' and col_field=:f"),
                       {moved})
                 .toInt(),
             12);
}

// A typed quote or wildcard is text, not SQL: it lists nothing and breaks
// nothing.
void tst_PriceSearch::hostileTextIsPlainText()
{
    TPriceSearch search(QString(), QString(), QStringLiteral("外销报价"));
    search.show();
    auto *customer = search.findChild<QLineEdit *>(QStringLiteral("custid"));
    // Joined into the statement as it stands, the first text would make the condition true for
    // other rows and the second would empty the table. As plain text both are customer numbers
    // that do not exist.
    for (const QString &text : {QStringLiteral("K01' or '1'='1"), QStringLiteral("'; delete from WX_Quote; --")}) {
        customer->setText(text);
        // Runs the search at once, so the count below does not depend on when the window reacts to
        // changed text.
        search.refresh();
        QCOMPARE(grid(&search)->model()->rowCount(), 0);
    }
    // Nothing shown means that the database accepted both searches without an error message.
    QCOMPARE(DialogService::takeShown().size(), 0);
    // The five quotation headers from init(), Q5 included although it is outside the date range.
    QCOMPARE(SqlFixture(*m_db).value(QStringLiteral("select count(*) from WX_Quote")).toInt(), 5);
}

// The tests need a QApplication, for the widgets and because PriceSearch() is given qApp.
QTEST_MAIN(tst_PriceSearch)
#include "tst_pricesearch.moc"
