// "外销商品统计" over 1,000,000 contract lines (10,000 contracts of 100
// lines; argument: another line count), grouped by customer and by
// contract with a date filter that keeps half the lines. Figures:
//   result  "查询" in the statistics window until the grid shows the
//           grouped rows, over the same statement run directly (prepared
//           once, rows streamed, every value read);
//   footer  the footer's sums over the result, over a SQL SUM of the same
//           columns and rows.
// SQLite always, PostgreSQL when VELMORA_TEST_PG names a server, each in a
// process of its own. Ends with "ratio <figure> <backend> <lines> <group>
// <value>" lines. Run with QT_QPA_PLATFORM=offscreen.

#include <bench/BenchSupport.h>

#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <reports/tallyhouse/StatisticsQuery.h>
#include <reports/tallyhouse/Ttjviewfrm.h>

#include <platform/DialogService.h>
#include <platform/SqlConnection.h>
#include <platform/TreeList.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTextStream>

namespace {

constexpr int Rounds = 3;
constexpr int LinesPerContract = 100;
const QString dateCaption = QStringLiteral("签约日期");
const QString fromDate = QStringLiteral("2026-07-02");

QTextStream out(stdout);

// Contracts over the days of 2026 for 200 customers; lines of 500 products.
void fill(Vel::SqlConnection &c, int lines)
{
    const bool pg = c.dialect() == Vel::SqlDialect::PostgreSQL;
    const auto numbers = [pg](int count) {
        return pg ? QStringLiteral("generate_series(0, %1) as n(i)").arg(count - 1)
                  : QStringLiteral("(with recursive s(i) as (select 0 union all select i + 1 from s where i < %1)"
                                   " select i from s) n")
                        .arg(count - 1);
    };
    const QString day = pg ? QStringLiteral("date '2026-01-01' + (i % 364)")
                           : QStringLiteral("date('2026-01-01', '+' || (i % 364) || ' days')");
    c.beginTransaction();
    Bench::run(c, QStringLiteral("insert into WX_SalesConfirm (B_ID, CustomerID, CustomerName, SignatureDate, Operator,"
                                 " MoneyStyle) select 'HT' || cast(i as text), 'K' || cast(i % 200 as text),"
                                 " '客户' || cast(i % 200 as text), %1, 'op' || cast(i % 9 as text), 'USD' from %2")
                      .arg(day, numbers(lines / LinesPerContract)));
    Bench::run(c, QStringLiteral("insert into WX_SalesConfirmSub (father, serial_number, mx_wlid, mx_b_name, mx_b_unit_s,"
                                 " mx_productqty, mx_price, mx_amount, mx_cartons) select 'HT' || cast(i / %1 as text),"
                                 " i % %1, 'P' || cast(i % 500 as text), '商品', 'PCS', i % 50 + 1, 2.5,"
                                 " (i % 50 + 1) * 2.5, i % 7 from %2")
                      .arg(LinesPerContract)
                      .arg(numbers(lines)));
    c.commit();
    Bench::run(c, pg ? QStringLiteral("vacuum analyze") : QStringLiteral("analyze"));
}

// The statement run directly: prepared once, bound, every value read.
class RawStatement
{
public:
    RawStatement(Vel::SqlConnection &c, const StatisticsQuery::Statement &statement)
        : m_query(c.database())
        , m_values(statement.values)
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(statement.lines.join(u'\n')))
            qFatal("%s", qPrintable(m_query.lastError().text()));
    }
    int run()
    {
        for (int i = 0; i < m_values.size(); ++i)
            m_query.bindValue(i, m_values.at(i));
        if (!m_query.exec())
            qFatal("%s", qPrintable(m_query.lastError().text()));
        int rows = 0;
        const int columns = m_query.record().count();
        for (; m_query.next(); ++rows)
            for (int i = 0; i < columns; ++i)
                m_query.value(i);
        m_query.finish();
        return rows;
    }

private:
    QSqlQuery m_query;
    QVariantList m_values;
};

// Answers the condition dialog: the grouping and the date filter.
void answerConditions(const QString &group)
{
    Vel::DialogService::queueDialog([group](QDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("groupobj"))->setCurrentText(group);
        auto *filters = dialog->findChild<Vel::TreeList *>(QStringLiteral("dxTreeList1"));
        for (int row = 0; row < filters->rowCount(); ++row) {
            if (filters->cell(row, 0) == dateCaption) {
                filters->setCell(row, 1, QStringLiteral(">="));
                filters->setCell(row, 2, fromDate);
            }
        }
        dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
}

void bench(const QString &backend, int lines)
{
    qputenv("VELMORA_TEST_BACKEND", backend.toLatin1());
    const std::unique_ptr<TestDatabase> db = TestDatabase::create();
    if (!db) {
        out << backend << ": " << TestDatabase::unavailableReason() << Qt::endl;
        return;
    }
    db->makeCurrent();
    Vel::DialogService::setScripted(true);
    Vel::SqlConnection c;
    c.setConnectionString(db->connectionString());
    c.open();
    fill(c, lines);

    const QString source = QStringLiteral("v_tj_wxsp");
    const StatisticsQuery builder(&c, source);
    QList<StatisticsQuery::Condition> filters;
    for (const QString &caption : builder.filterCaptions()) {
        filters << (caption == dateCaption ? StatisticsQuery::Condition{caption, QStringLiteral(">="), fromDate, {}}
                                           : StatisticsQuery::Condition{caption, QStringLiteral("like"), {}, {}});
    }
    for (int i = 0; i + 1 < filters.size(); ++i)
        filters[i].logic = QStringLiteral("And");

    Ttjviewfrm view(QStringLiteral("外销商品统计"), source);
    view.resize(1200, 800);
    view.show();
    auto *grid = view.findChild<QTableView *>(QStringLiteral("vgrid"));
    for (const QString &group : {QStringLiteral("客户"), QStringLiteral("合同")}) {
        RawStatement raw(c, builder.build(group, filters, {}));
        int rawRows = 0;
        const Bench::Pair result = Bench::pairedMedianMs(
            Rounds,
            [&] {
                answerConditions(group);
                view.query();
                grid->viewport()->grab(); // paints the first rows
            },
            [&] { rawRows = raw.run(); });
        if (grid->model()->rowCount() != rawRows)
            qFatal("the window shows %d rows of %d", grid->model()->rowCount(), rawRows);

        QSqlQuery sum(c.database());
        sum.setForwardOnly(true);
        sum.prepare(QStringLiteral("select sum(mx_productqty), sum(mx_amount), sum(mx_cartons) from v_tj_wxsp"
                                   " where SignatureDate >= ?"));
        const Bench::Pair footer = Bench::pairedMedianMs(Rounds, [&] { view.fillFooter(); }, [&] {
            sum.bindValue(0, QDate::fromString(fromDate, Qt::ISODate));
            if (!sum.exec() || !sum.next())
                qFatal("%s", qPrintable(sum.lastError().text()));
            if (QString::number(sum.value(1).toDouble(), 'f', 2) != view.footerText(QStringLiteral("mx_amount")))
                qFatal("footer %s, SQL %f", qPrintable(view.footerText(QStringLiteral("mx_amount"))),
                       sum.value(1).toDouble());
            sum.finish();
        });

        out << QStringLiteral("%1 %2 lines by %3: %4 groups in the window %5 ms (raw %6), footer %7 ms (SQL SUM %8)")
                   .arg(backend).arg(lines).arg(group).arg(rawRows).arg(result.first, 0, 'f', 1)
                   .arg(result.second, 0, 'f', 1).arg(footer.first, 0, 'f', 2).arg(footer.second, 0, 'f', 1)
            << Qt::endl;
        const auto ratio = [&](const char *figure, double value) {
            out << QStringLiteral("ratio %1 %2 %3 %4 %5")
                       .arg(QLatin1String(figure), backend).arg(lines).arg(group).arg(value, 0, 'g', 3)
                << Qt::endl;
        };
        ratio("result", result.ratio());
        ratio("footer", footer.ratio());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == u"--run") {
        TestIsolation isolation;
        bench(args.at(1), args.at(2).toInt());
        return 0;
    }
    const QString lines = args.isEmpty() ? QStringLiteral("1000000") : args.first();
    for (const QString &backend : Bench::backends())
        Bench::runChild({QStringLiteral("--run"), backend, lines});
    return 0;
}
