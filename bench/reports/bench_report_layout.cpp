// A list report over 10,000 rows read from SQLite: the layout of its pages
// and their drawing, against the raw work they wrap: the same rows fetched
// by a statement prepared once and streamed, and the same texts drawn with
// QPainter alone at the same places. Also the memory the laid-out pages hold.
// Run with QT_QPA_PLATFORM=offscreen.

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>
#include <reports/engine/PagePainter.h>
#include <reports/engine/QueryDataSet.h>
#include <reports/engine/ReportRenderer.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

constexpr int Rows = 10000;
QTextStream out(stdout);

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("create table b_customer (b_id text primary key, b_name text, b_city text, amount numeric)"));
        db.transaction();
        q.prepare(QStringLiteral("insert into b_customer values (?, ?, ?, ?)"));
        for (int i = 0; i < Rows; ++i) {
            q.addBindValue(QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("宁波海天国际贸易有限公司 %1").arg(i));
            q.addBindValue(QStringLiteral("浙江宁波"));
            q.addBindValue(i * 12.5);
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    const QString sql = QStringLiteral("select b_id, b_name, b_city, amount from b_customer order by b_id");

    // Raw: one prepared statement, rows streamed.
    QElapsedTimer t;
    double rawFetch = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        t.start();
        q.exec();
        qint64 n = 0;
        while (q.next())
            n += q.value(1).toString().size();
        rawFetch = t.nsecsElapsed() / 1e6;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    Vel::SqlConnection connection;
    connection.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
    connection.open();
    Vel::SqlQuery query(&connection);
    query.setSql(sql);
    t.start();
    query.open();
    const double ourFetch = t.nsecsElapsed() / 1e6;
    const double rssBefore = peakMb();

    Rpt::QueryDataSet master(&query);
    Rpt::ReportRenderer renderer(listTemplate());
    renderer.setDataSet(QStringLiteral("Master"), &master);
    t.start();
    const Rpt::PreparedReport report = renderer.render();
    const double layout = t.nsecsElapsed() / 1e6;
    const double rssAfter = peakMb();
    const int pages = int(report.pages.size());

    // Drawing: every page onto one A4 image at 150 dpi, ours against the
    // same texts drawn with QPainter alone.
    const double pxPerMm = 150 / 25.4;
    QImage image((report.page.pageSize() * pxPerMm).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    double ours = 0, raw = 0;
    {
        QPainter p(&image);
        const Rpt::PagePainter painter(report);
        t.start();
        for (int i = 0; i < pages; ++i) {
            p.fillRect(image.rect(), Qt::white);
            painter.paint(&p, i, pxPerMm);
        }
        ours = t.nsecsElapsed() / 1e6;
    }
    {
        QPainter p(&image);
        QFont font(Rpt::TextStyle::defaultFamily());
        font.setPointSizeF(10);
        p.setFont(font);
        t.start();
        for (int i = 0; i < pages; ++i) {
            p.fillRect(image.rect(), Qt::white);
            for (const Rpt::PageItem &item : report.pages.at(i).items)
                p.drawText(QRectF(item.rect.topLeft() * pxPerMm, item.rect.size() * pxPerMm), Qt::AlignLeft, item.text);
        }
        raw = t.nsecsElapsed() / 1e6;
    }

    out << "rows " << Rows << ", pages " << pages << "\n";
    out << "fetch: ours " << ourFetch << " ms, raw " << rawFetch << " ms, ratio " << ourFetch / rawFetch << "\n";
    out << "layout: " << layout << " ms, " << layout / pages << " ms per page\n";
    out << "drawing per page: ours " << ours / pages << " ms, QPainter alone " << raw / pages << " ms, ratio "
        << ours / raw << "\n";
    out << "layout per page over raw drawing per page: " << (layout / pages) / (raw / pages) << "\n";
    out << "layout + drawing over raw fetch + raw drawing: " << (ourFetch + layout + ours) / (rawFetch + raw) << "\n";
    out << "peak memory: " << rssBefore << " MB before layout, " << rssAfter << " MB after ("
        << (rssAfter - rssBefore) << " MB for " << pages << " laid-out pages)\n";
    return 0;
}
