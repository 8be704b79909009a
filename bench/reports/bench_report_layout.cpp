// A list report over the given numbers of rows (default 10000): its rows
// read, its pages laid out and drawn, against the raw work they wrap.
// Figures, each the median of paired rounds (the raw side first every other
// round), both sides doing the same work:
//   report-fetch   the rows read as the report centre reads a window's
//                  query (its stored-statement checks and guard included),
//                  over the same statement prepared once on a connection of
//                  its own, rows streamed;
//   report-draw    every page drawn by the report's painter, over the same
//                  texts and joined frame lines drawn with QPainter alone at
//                  the same places, in the same fonts (the ratio per page);
//   report-whole   rows read, laid out and drawn, over the raw fetch and the
//                  raw drawing: what the layout adds to the plain work.
// Also the memory the laid-out pages hold. SQLite always, PostgreSQL when
// VELMORA_TEST_PG names a server; each run in a process of its own. Ends
// with "ratio <figure> <backend> <rows> <value> <aim>" lines. Run with
// QT_QPA_PLATFORM=offscreen.

#include <bench/BenchSupport.h>
#include <bench/ListBench.h>
#include <bench/RawFetch.h>
#include <bench/reports/RawStrokes.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <reports/engine/PagePainter.h>
#include <reports/engine/ReportObject.h>
#include <reports/engine/ReportRenderer.h>
#include <reports/engine/ResultDataSet.h>
#include <reports/printhall/ReportSource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <sys/resource.h>

#include <utility>
#include <vector>

namespace {

using Bench::ms;

constexpr int Batch = 500;
constexpr int Rounds = 5;
constexpr double textPadding = 0.6; // mm inside a frame, as the report's painter keeps it
QTextStream out(stdout);

const QString listSql = QStringLiteral("select b_id, b_name, b_city, amount from bench_report_rows order by b_id");

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

Rpt::ReportObject cell(double x, double width, const QString &text, int align = Qt::AlignLeft | Qt::AlignVCenter)
{
    Rpt::ReportObject o;
    o.rect = QRectF(x, 0, width, 6);
    o.text = text;
    o.alignment = align;
    o.frame = Rpt::ReportObject::Bottom;
    return o;
}

Rpt::ReportTemplate listTemplate()
{
    Rpt::ReportTemplate t;
    Rpt::ReportBand header, data, footer;
    header.type = Rpt::ReportBand::Type::PageHeader;
    header.height = 8;
    header.objects << cell(0, 190, QStringLiteral("客户资料一览表"), Qt::AlignCenter);
    data.type = Rpt::ReportBand::Type::MasterData;
    data.dataSet = QStringLiteral("Master");
    data.height = 6;
    data.objects << cell(0, 30, QStringLiteral("[Master.\"b_id\"]")) << cell(30, 90, QStringLiteral("[Master.\"b_name\"]"))
                 << cell(120, 40, QStringLiteral("[Master.\"b_city\"]"))
                 << cell(160, 30, QStringLiteral("[Master.\"amount\"]"), Qt::AlignRight | Qt::AlignVCenter);
    data.objects[3].format = QStringLiteral("#,##0.00");
    footer.type = Rpt::ReportBand::Type::PageFooter;
    footer.height = 8;
    footer.objects << cell(0, 190, QStringLiteral("第 [Page#] 页 共 [TotalPages#] 页"), Qt::AlignCenter);
    t.bands << header << data << footer;
    return t;
}

void fill(Vel::SqlConnection &c, int rows)
{
    Bench::run(c, QStringLiteral("create table bench_report_rows (b_id varchar(20) primary key, b_name varchar(100),"
                                 " b_city varchar(40), amount numeric(18,2))"));
    QSqlQuery insert(c.database());
    insert.prepare(QStringLiteral("insert into bench_report_rows values ") + QStringList(Batch, QStringLiteral("(?, ?, ?, ?)")).join(u','));
    c.beginTransaction();
    for (int start = 0; start < rows; start += Batch) {
        for (int i = start; i < start + Batch; ++i) {
            insert.addBindValue(QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("宁波海天国际贸易有限公司 %1").arg(i));
            insert.addBindValue(QStringLiteral("浙江宁波"));
            insert.addBindValue(i * 12.5);
        }
        if (!insert.exec())
            qFatal("filling: %s", qPrintable(insert.lastError().text()));
    }
    c.commit();
    Bench::run(c, c.dialect() == Vel::SqlDialect::PostgreSQL ? QStringLiteral("vacuum analyze bench_report_rows")
                                                             : QStringLiteral("analyze"));
}

// The laid-out pages drawn by hand: what a program that knew the texts and
// their places would draw, in the same fonts and alignment, each font set
// when it changes, and the same frame lines, joined once beforehand and
// stroked with one pen per width.
class PlainPages
{
public:
    PlainPages(const Rpt::PreparedReport &report, double pxPerMm)
        : m_report(report)
        , m_pxPerMm(pxPerMm)
    {
        for (const Rpt::TextStyle &style : report.styles)
            m_fonts << style.font();
        for (const Rpt::Page &page : report.pages) {
            Bench::RawStrokes strokes;
            for (const Rpt::PageItem &item : page.items) {
                if (item.type != Rpt::PageItem::Type::Text)
                    qFatal("the plain drawing knows texts only");
                strokes.addFrame(rect(item), item.frame, qMax(1.0, item.frameWidth * pxPerMm));
            }
            strokes.join();
            m_strokes.push_back(std::move(strokes));
        }
    }

    // Every page on a device whose font scale is one.
    void draw(QPainter &p) const
    {
        const double pad = textPadding * m_pxPerMm;
        for (int i = 0; i < m_report.pages.size(); ++i) {
            p.fillRect(p.viewport(), Qt::white);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            int font = -1;
            for (const Rpt::PageItem &item : m_report.pages.at(i).items) {
                if (item.text.isEmpty())
                    continue;
                const Rpt::TextStyle &style = m_report.styles.at(item.style);
                if (std::exchange(font, item.style) != item.style)
                    p.setFont(m_fonts.at(item.style));
                p.drawText(rect(item).adjusted(pad, 0, -pad, 0),
                           style.alignment | (style.wordWrap ? Qt::TextWordWrap : 0), item.text);
            }
            m_strokes.at(std::size_t(i)).draw(p);
        }
    }

private:
    QRectF rect(const Rpt::PageItem &item) const
    {
        return QRectF(item.rect.topLeft() * m_pxPerMm, item.rect.size() * m_pxPerMm);
    }

    const Rpt::PreparedReport &m_report;
    const double m_pxPerMm;
    QList<QFont> m_fonts;
    std::vector<Bench::RawStrokes> m_strokes;
};

void measure(QMdiArea &, const QString &backend, int rows)
{
    Vel::SqlConnection rawConnection;
    rawConnection.setConnectionString(qEnvironmentVariable("VELMORA_DB"));
    rawConnection.open();
    RawFetch raw(rawConnection, listSql);
    const auto rawFetch = [&] {
        if (const int read = raw.run(); read != rows)
            qFatal("the raw fetch reads %d rows of %d", read, rows);
    };

    Vel::SqlConnection connection;
    connection.setConnectionString(qEnvironmentVariable("VELMORA_DB"));
    connection.open();
    Vel::SqlQuery handed(&connection);
    handed.setSql(listSql);
    ReportSource source(&handed, &connection);
    const auto fetch = [&] {
        source.refresh();
        if (source.rows().rowCount() != rows)
            qFatal("the report reads %d rows of %d", source.rows().rowCount(), rows);
    };
    const Bench::Pair fetched = Bench::pairedMedianMs(Rounds, fetch, rawFetch);

    fetch();
    Rpt::ResultDataSet master(&source.rows());
    Rpt::ReportRenderer renderer(listTemplate());
    renderer.setDataSet(QStringLiteral("Master"), &master);
    const double rssBefore = peakMb();
    Rpt::PreparedReport report;
    const double layout = ms([&] { report = renderer.render(); });
    const double rssAfter = peakMb();
    const int pages = int(report.pages.size());
    // Every page onto one A4 image at 150 dpi, where the font scale is one.
    const double pxPerMm = 150 / 25.4;
    const PlainPages plain(report, pxPerMm);
    QImage image((report.page.pageSize() * pxPerMm).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    QPainter p(&image);
    const auto draw = [&](const Rpt::PreparedReport &laidOut) {
        const Rpt::PagePainter painter(laidOut);
        for (int i = 0; i < laidOut.pages.size(); ++i) {
            p.fillRect(image.rect(), Qt::white);
            painter.paint(&p, i, pxPerMm);
        }
    };
    const Bench::Pair drawn = Bench::pairedMedianMs(Rounds, [&] { draw(report); }, [&] { plain.draw(p); });

    const Bench::Pair whole = Bench::pairedMedianMs(
        Rounds,
        [&] {
            fetch();
            const Rpt::PreparedReport laidOut = renderer.render();
            if (laidOut.pages.size() != pages)
                qFatal("the report has %d pages, then %d", pages, int(laidOut.pages.size()));
            draw(laidOut);
        },
        [&] {
            rawFetch();
            plain.draw(p);
        });

    out << QStringLiteral("%1, %2 rows, %3 pages, medians of %4 paired rounds: fetch %5 ms (raw %6), layout %7 ms "
                          "(%8 ms per page), drawing %9 ms per page (QPainter alone %10), all %11 ms (raw %12)")
               .arg(backend).arg(rows).arg(pages).arg(Rounds)
               .arg(fetched.first, 0, 'f', 1).arg(fetched.second, 0, 'f', 1)
               .arg(layout, 0, 'f', 1).arg(layout / pages, 0, 'f', 2)
               .arg(drawn.first / pages, 0, 'f', 2).arg(drawn.second / pages, 0, 'f', 2)
               .arg(whole.first, 0, 'f', 1).arg(whole.second, 0, 'f', 1)
        << Qt::endl;
    out << QStringLiteral("peak memory: %1 MB before layout, %2 MB after (%3 MB for %4 laid-out pages)")
               .arg(rssBefore, 0, 'f', 1).arg(rssAfter, 0, 'f', 1).arg(rssAfter - rssBefore, 0, 'f', 1).arg(pages)
        << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("report-fetch"), backend, rows, fetched.ratio(), 1.1) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("report-draw"), backend, rows, drawn.ratio(), 1.1) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("report-whole"), backend, rows, whole.ratio(), 1.3) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return ListBench{{10000}, fill, measure}.exec();
}
