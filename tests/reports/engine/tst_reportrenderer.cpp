/*
 * Lays out banded and grid templates and compares the text of the prepared pages with what the
 * data should give. The first test reads orders and their lines from a test database that
 * initTestCase() fills, and checks the report's sums against SQL sums over the same tables; the
 * others use small in-memory tables. Templates are put together with text() and band(), and the
 * result is flattened by texts() into one list in layout order. Short prefixes such as "M:" or
 * "GF:" in the templates let matching() pick out the output of a single band.
 */
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <reports/engine/QueryDataSet.h>
#include <reports/engine/ReportError.h>
#include <reports/engine/ReportRenderer.h>
#include <reports/engine/TableDataSet.h>

#include <QRegularExpression>
#include <QTest>

using namespace Rpt;

namespace {

// Objects start at the top of their band and are 6 mm high, so a band that holds one should be at
// least that high.
ReportObject text(double x, double width, const QString &content, const QString &format = {})
{
    ReportObject o;
    o.rect = QRectF(x, 0, width, 6);
    o.text = content;
    o.format = format;
    return o;
}

// The data set name stays empty for bands that do not step through rows, such as titles and
// footers.
ReportBand band(ReportBand::Type type, double height, QList<ReportObject> objects, const QString &dataSet = {})
{
    ReportBand b;
    b.type = type;
    b.height = height;
    b.objects = objects;
    b.dataSet = dataSet;
    return b;
}

// Every text of the report, page by page, in the order laid out.
QStringList texts(const PreparedReport &r)
{
    QStringList list;
    for (const Page &p : r.pages)
        for (const PageItem &i : p.items)
            if (i.type == PageItem::Type::Text)
                list << i.text;
    return list;
}

// Returns what follows the prefix, in the original order. Because it tests the start of the text,
// "S:" does not pick up "MS:" and "G:" does not pick up "GF:".
QStringList matching(const QStringList &list, const QString &prefix)
{
    QStringList out;
    for (const QString &s : list)
        if (s.startsWith(prefix))
            out << s.mid(prefix.size());
    return out;
}

} // namespace

class TestReportRenderer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_isolation = std::make_unique<TestIsolation>();
        VELMORA_TEST_DATABASE(m_db);
        m_conn = std::make_unique<Vel::SqlConnection>();
        m_conn->setConnectionString(m_db->connectionString());
        m_conn->open();
        exec(QStringLiteral("create table rpt_order (b_id varchar(20) primary key, b_cate varchar(10), b_name varchar(40))"));
        exec(QStringLiteral("create table rpt_line (father varchar(20), serial_number integer, amount numeric(18,2))"));
        // 90 orders in three categories; order i has i % 4 lines.
        for (int i = 1; i <= 90; ++i) {
            // The number is padded to three digits so that sorting b_id as text gives numeric
            // order. (i - 1) / 30 puts orders 1 to 30 in C0, 31 to 60 in C1 and 61 to 90 in C2, so
            // categories also stay together in that order.
            exec(QStringLiteral("insert into rpt_order values ('Q%1', 'C%2', '客户%1')")
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg((i - 1) / 30));
            // Line l of order i has the amount i * l + 0.25. Order 7 gets three lines, 7.25, 14.25
            // and 21.25, which add up to 42.75; order 4 gets none.
            for (int l = 1; l <= i % 4; ++l)
                exec(QStringLiteral("insert into rpt_line values ('Q%1', %2, %3.25)").arg(i, 3, 10, QLatin1Char('0')).arg(l).arg(i * l));
        }
    }

    void bandedMasterDetail()
    {
        Vel::SqlQuery company(m_conn.get()), master(m_conn.get()), detail(m_conn.get());
        // Grouping relies on this order: a group band starts anew when its expression changes, so
        // the rows of a category must come one after another.
        master.setSql(QStringLiteral("select * from rpt_order order by b_id"));
        master.open();
        // Sorted by order and then by line, so each order's lines are printed in their stored
        // sequence.
        detail.setSql(QStringLiteral("select * from rpt_line order by father, serial_number"));
        detail.open();
        TableDataSet own({QStringLiteral("b_name")}, {{QStringLiteral("维尔莫拉进出口公司")}});
        QueryDataSet masterSet(&master), detailSet(&detail);

        ReportTemplate t;
        t.bands << band(ReportBand::Type::PageHeader, 8, {text(0, 100, QStringLiteral("[Company.\"b_name\"]"))});
        t.bands << band(ReportBand::Type::Title, 12, {text(0, 100, QStringLiteral("订单一览"))});
        t.bands << band(ReportBand::Type::ColumnHeader, 7, {text(0, 40, QStringLiteral("H:单号"))});
        ReportBand group = band(ReportBand::Type::GroupHeader, 7, {text(0, 60, QStringLiteral("G:[Master.\"b_cate\"]"))});
        group.group = QStringLiteral("Master.\"b_cate\"");
        t.bands << group;
        // The MS text stands in the master row, above that order's own detail lines, so its sum
        // has to be known before those lines are laid out.
        t.bands << band(ReportBand::Type::MasterData, 7,
                        {text(0, 40, QStringLiteral("M:[Master.\"b_id\"]")),
                         text(40, 60, QStringLiteral("MS:[Master.\"b_id\"]=[SUM(Detail.\"amount\")]"), QStringLiteral("0.00"))},
                        QStringLiteral("Master"));
        ReportBand lines = band(ReportBand::Type::DetailData, 6,
                                {text(10, 60, QStringLiteral("D:[Detail.\"father\"]/[Line#]"))}, QStringLiteral("Detail"));
        // Links the two sets: for each master row, the lines printed are those whose father equals
        // its b_id.
        lines.detailKey = QStringLiteral("father");
        lines.masterKey = QStringLiteral("b_id");
        t.bands << lines;
        // The sum runs over the detail lines of the group, while COUNT() counts master rows: 30
        // orders in each category, however many lines they have.
        t.bands << band(ReportBand::Type::GroupFooter, 7,
                        {text(0, 100, QStringLiteral("GF:[Master.\"b_cate\"]=[SUM(Detail.\"amount\")]/[COUNT()]"), QStringLiteral("0.00"))});
        t.bands << band(ReportBand::Type::Summary, 7,
                        {text(0, 100, QStringLiteral("S:[SUM(Detail.\"amount\")]"), QStringLiteral("0.00"))});
        // The total is not known while the first pages are laid out, so it has to be filled in
        // once the number of pages is certain.
        t.bands << band(ReportBand::Type::PageFooter, 7,
                        {text(0, 100, QStringLiteral("P:[Page#]/[TotalPages#]"))});

        ReportRenderer renderer(t);
        renderer.setDataSet(QStringLiteral("Company"), &own);
        renderer.setDataSet(QStringLiteral("Master"), &masterSet);
        renderer.setDataSet(QStringLiteral("Detail"), &detailSet);
        const PreparedReport r = renderer.render();
        const QStringList all = texts(r);

        // Pages: each has its header, column header and numbered footer.
        const int pages = int(r.pages.size());
        // Several pages are needed for the checks on repeated headers and footers below to mean
        // anything.
        QVERIFY(pages > 3);
        QCOMPARE(matching(all, QStringLiteral("H:")).size(), pages);
        QCOMPARE(all.count(QStringLiteral("维尔莫拉进出口公司")), pages);
        QCOMPARE(all.count(QStringLiteral("订单一览")), 1);
        for (int p = 0; p < pages; ++p)
            QVERIFY(all.contains(QStringLiteral("P:%1/%2").arg(p + 1).arg(pages)));
        // Item rectangles are in page coordinates here, unlike the band-relative ones in the
        // template, so they can be tested against the printable area directly.
        const QRectF printable = t.page.printableRect();
        for (const Page &p : r.pages)
            for (const PageItem &i : p.items)
                QVERIFY2(printable.contains(i.rect), qPrintable(i.text));

        // Every order once; its lines follow it, numbered from 1.
        QCOMPARE(matching(all, QStringLiteral("M:")).size(), 90);
        const qsizetype at = all.indexOf(QStringLiteral("M:Q007"));
        // The master row gives two texts, M: and MS:, so the three detail lines start at offset 2
        // and the next order at offset 5. The offsets hold as long as no page break falls between
        // the two orders, since that would put footer and header texts in between.
        QCOMPARE(all.mid(at + 2, 3), (QStringList{"D:Q007/1", "D:Q007/2", "D:Q007/3"}));
        QCOMPARE(all.at(at + 5), QStringLiteral("M:Q008"));

        // Sums equal the database's.
        Vel::SqlQuery sums(m_conn.get());
        sums.setSql(QStringLiteral("select o.b_id, sum(l.amount) from rpt_order o join rpt_line l on l.father = o.b_id "
                                   "group by o.b_id order by o.b_id"));
        sums.open();
        // The inner join leaves out orders without lines, which is why Q004 is checked on its own
        // below and must show a sum of 0.00.
        for (sums.first(); !sums.eof(); sums.next())
            QVERIFY2(all.contains(QStringLiteral("MS:%1=%2").arg(sums.field(0).asString())
                                      .arg(sums.field(1).asFloat(), 0, 'f', 2)),
                     qPrintable(sums.field(0).asString()));
        QVERIFY(all.contains(QStringLiteral("MS:Q004=0.00")));
        sums.setSql(QStringLiteral("select o.b_cate, sum(l.amount) from rpt_order o join rpt_line l on l.father = o.b_id "
                                   "group by o.b_cate order by o.b_cate"));
        sums.open();
        QStringList groups;
        // The count appears as 30.00 because the object's format applies to both expressions in
        // its text.
        for (sums.first(); !sums.eof(); sums.next())
            groups << QStringLiteral("%1=%2/30.00").arg(sums.field(0).asString()).arg(sums.field(1).asFloat(), 0, 'f', 2);
        QCOMPARE(matching(all, QStringLiteral("GF:")), groups);
        // The exact list means that a group header is printed once per group and not repeated
        // after a page break.
        QCOMPARE(matching(all, QStringLiteral("G:")), (QStringList{"C0", "C1", "C2"}));
        const double total = [&] {
            sums.setSql(QStringLiteral("select sum(amount) from rpt_line"));
            sums.open();
            return sums.field(0).asFloat();
        }();
        // One entry shows that the summary is printed once; the next check places it after the
        // last group footer.
        QCOMPARE(matching(all, QStringLiteral("S:")), QStringList{QString::number(total, 'f', 2)});
        QVERIFY(all.indexOf(QStringLiteral("S:") + QString::number(total, 'f', 2)) > all.indexOf(QStringLiteral("GF:") + groups.last()));
    }

    // Prices are 1.5 * i for 100 rows, so the column total is 1.5 * 5050 = 7575.00. The column
    // heading must appear once on each page and the title once in the report, and the page number
    // line comes from newGrid() itself.
    void gridReport()
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= 100; ++i)
            rows << QVariantList{QStringLiteral("产品%1").arg(i), i * 1.5};
        TableDataSet data({QStringLiteral("b_name"), QStringLiteral("price")}, rows);
        ReportTemplate t = ReportTemplate::newGrid();
        t.gridTitle = QStringLiteral("商品资料一览表");
        t.gridColumns << GridColumn{QStringLiteral("名称"), QStringLiteral("[Master.\"b_name\"]"), 50, 1, {}, {}}
                      << GridColumn{QStringLiteral("单价"), QStringLiteral("[Master.\"price\"]"), 30, 2, QStringLiteral("0.00"),
                                    QStringLiteral("[SUM(Master.\"price\")]")};
        ReportRenderer renderer(t);
        renderer.setDataSet(QStringLiteral("Master"), &data);
        const PreparedReport r = renderer.render();
        const QStringList all = texts(r);
        QVERIFY(r.pages.size() >= 3);
        QCOMPARE(all.count(QStringLiteral("名称")), r.pages.size());
        QCOMPARE(all.count(QStringLiteral("商品资料一览表")), 1);
        QVERIFY(all.contains(QStringLiteral("产品100")));
        QVERIFY(all.contains(QStringLiteral("7575.00")));
        QVERIFY(all.contains(QStringLiteral("第 1 页 共 %1 页").arg(r.pages.size())));
        // Cells are framed.
        for (const PageItem &i : r.pages.first().items)
            if (i.text == QLatin1String("产品1"))
                QCOMPARE(i.frame, quint8(ReportObject::AllSides));
    }

    // The table has a column but no rows. The master band then prints nothing, while title and
    // summary still appear, and SUM over no rows gives 0, shown plainly because the object has no
    // format.
    void emptyMasterPrintsTitleAndSummary()
    {
        TableDataSet none({QStringLiteral("amount")});
        ReportTemplate t;
        t.bands << band(ReportBand::Type::Title, 10, {text(0, 50, QStringLiteral("标题"))});
        t.bands << band(ReportBand::Type::MasterData, 10, {text(0, 50, QStringLiteral("[Master.\"amount\"]"))},
                        QStringLiteral("Master"));
        t.bands << band(ReportBand::Type::Summary, 10, {text(0, 50, QStringLiteral("合计[SUM(Master.\"amount\")]"))});
        ReportRenderer renderer(t);
        renderer.setDataSet(QStringLiteral("Master"), &none);
        QCOMPARE(texts(renderer.render()), (QStringList{"标题", "合计0"}));
    }

    // The band has no objects, so the error comes from looking up the band's data set and not from
    // an expression. The message must quote the missing name.
    void unknownDataSetIsNamed()
    {
        ReportTemplate t;
        t.bands << band(ReportBand::Type::MasterData, 10, {}, QStringLiteral("Orders"));
        try {
            ReportRenderer(t).render();
            QFAIL("rendered");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("“Orders”")), qPrintable(e.message()));
        }
    }

private:
    // Runs one statement that returns no rows, on the shared connection, which must already be
    // open.
    void exec(const QString &sql)
    {
        Vel::SqlQuery q(m_conn.get());
        q.setSql(sql);
        q.execSql();
    }

    // Members are destroyed in reverse order: the connection goes first, then the database it
    // uses, and the isolation last.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Vel::SqlConnection> m_conn;
};

QTEST_MAIN(TestReportRenderer)
#include "tst_reportrenderer.moc"
