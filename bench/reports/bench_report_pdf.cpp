// A quotation of 1,000 lines (argument: another line count) exported to
// PDF the way a clerk does it: the report centre of "外销报价" previews the
// delivered template and "导出为 PDF 文件" writes the file. Against the raw
// work it wraps: the same rows read by statements prepared once through the
// client library and streamed, and the same texts and cell borders (joined
// beforehand as the report's painter joins them) drawn at the same places
// with QPdfWriter and QPainter alone (the same writer settings, page size,
// fonts and pages). SQLite always, PostgreSQL when VELMORA_TEST_PG names a
// server, each in a process of its own. Ends with "ratio pdf <backend>
// <lines> <value> <aim>". Run with QT_QPA_PLATFORM=offscreen.

#include <bench/BenchSupport.h>
#include <bench/RawFetch.h>
#include <bench/reports/RawStrokes.h>

#include <tests/support/OwnCompany.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <reports/engine/ReportObject.h>
#include <reports/engine/ReportPreview.h>
#include <reports/printhall/TReportSelect.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextStream>

#include <utility>
#include <vector>

namespace {

constexpr int Rounds = 9;
constexpr double Aim = 1.3;
const QString module = QStringLiteral("外销报价");
const QString key = QStringLiteral("BJ-BENCH-0001");

QTextStream out(stdout);

// The quotation's header and lines: every fourth line has a description
// long enough to wrap in its cell.
void fill(Vel::SqlConnection &c, int lines)
{
    c.beginTransaction();
    Vel::SqlQuery header(&c);
    header.setSql(QStringLiteral("insert into WX_Quote (B_ID, CustomerID, CustomerName, QuoteDate, ShippingPort, AimPort,"
                                 " PriceTerm, MoneyStyle, Payment, AvailableDay, Operator, TotalAmount, TotalQty, bz1)"
                                 " values (:id, 'C001', '上海华联贸易有限公司', :d, 'NINGBO', 'HAMBURG', 'FOB', 'USD',"
                                 " 'T/T 30%', :d2, '王经理', :amount, :qty, '唛头按客户要求')"));
    header.paramByName(QStringLiteral("id")).setString(key);
    header.paramByName(QStringLiteral("d")).setDate(QDate(2026, 11, 3));
    header.paramByName(QStringLiteral("d2")).setDate(QDate(2026, 12, 3));
    double amount = 0, qty = 0;
    Vel::SqlQuery line(&c);
    line.setSql(QStringLiteral("insert into WX_QuoteSub (father, serial_number, mx_wlid, mx_b_name, mx_b_des_e,"
                               " mx_productqty, mx_b_unit_s, mx_price, mx_amount)"
                               " values (:f, :n, :wlid, :name, :des, :qty, 'PCS', :price, :amount)"));
    for (int i = 0; i < lines; ++i) {
        const double q = 100 + i % 900, price = 1.25 + i % 37;
        line.paramByName(QStringLiteral("f")).setString(key);
        line.paramByName(QStringLiteral("n")).setInteger(i + 1);
        line.paramByName(QStringLiteral("wlid")).setString(QStringLiteral("CP%1").arg(i, 6, 10, QLatin1Char('0')));
        line.paramByName(QStringLiteral("name")).setString(QStringLiteral("全棉针织T恤 %1").arg(i % 50));
        line.paramByName(QStringLiteral("des")).setString(
            i % 4 == 0 ? QStringLiteral("COTTON KNITTED T-SHIRT, 180 G/M2, SIZE S-XXL, ASSORTED COLOURS, STYLE %1").arg(i)
                       : QStringLiteral("COTTON T-SHIRT %1").arg(i));
        line.paramByName(QStringLiteral("qty")).setFloat(q);
        line.paramByName(QStringLiteral("price")).setFloat(price);
        line.paramByName(QStringLiteral("amount")).setFloat(q * price);
        line.execSql();
        amount += q * price;
        qty += q;
    }
    header.paramByName(QStringLiteral("amount")).setFloat(amount);
    header.paramByName(QStringLiteral("qty")).setFloat(qty);
    header.execSql();
    c.commit();
}

// What the raw side draws: each text of a page as laid out, the fonts made
// once, and the page's borders and lines joined once, as the report's
// painter strokes them.
struct RawText
{
    QRectF rect;
    int font;
    int flags;
    QString text;
};

struct RawPage
{
    QList<RawText> texts;
    Bench::RawStrokes strokes;
};

struct RawReport
{
    QPageLayout layout;
    QList<QFont> fonts;
    std::vector<RawPage> pages;
};

constexpr double Resolution = 600; // the writer's, as the export sets it

RawReport rawReport(const Rpt::PreparedReport &report)
{
    const double s = Resolution / 25.4;
    RawReport raw;
    raw.layout = report.page.pageLayout();
    for (const Rpt::TextStyle &style : report.styles) {
        QFont font = style.font();
        font.setPointSizeF(style.size);
        raw.fonts << font;
    }
    for (const Rpt::Page &page : report.pages) {
        RawPage drawn;
        for (const Rpt::PageItem &item : page.items) {
            const QRectF r(item.rect.topLeft() * s, item.rect.size() * s);
            const double width = qMax(1.0, item.frameWidth * s);
            if (item.type == Rpt::PageItem::Type::Line) {
                drawn.strokes.addLine({r.topLeft(), r.bottomRight()}, width);
            } else if (item.type != Rpt::PageItem::Type::Text) {
                qFatal("the raw side draws texts and lines only");
            } else if (!item.text.isEmpty()) {
                const Rpt::TextStyle &style = report.styles.at(item.style);
                drawn.texts.append({r, item.style, style.alignment | (style.wordWrap ? Qt::TextWordWrap : 0), item.text});
            }
            drawn.strokes.addFrame(r, item.frame, width);
        }
        drawn.strokes.join();
        raw.pages.push_back(std::move(drawn));
    }
    return raw;
}

// The pages drawn with QPdfWriter alone, in millimetres scaled to the
// writer's pixels, each font set when it changes; the text padding is the
// report's.
void drawRaw(const RawReport &raw, const QString &file)
{
    QPdfWriter writer(file);
    writer.setResolution(int(Resolution));
    writer.setPageLayout(raw.layout);
    writer.setCreator(QStringLiteral("Velmora"));
    QPainter p(&writer);
    p.setRenderHint(QPainter::Antialiasing);
    const double pad = 0.6 * Resolution / 25.4;
    for (std::size_t i = 0; i < raw.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        int font = -1;
        for (const RawText &text : raw.pages[i].texts) {
            if (std::exchange(font, text.font) != text.font)
                p.setFont(raw.fonts.at(text.font));
            p.drawText(text.rect.adjusted(pad, 0, -pad, 0), text.flags, text.text);
        }
        raw.pages[i].strokes.draw(p);
    }
}

// The three statements of the report centre, prepared once through the
// client library, every value of every row read.
class RawRows
{
public:
    explicit RawRows(const QSqlDatabase &db)
        : m_company(db, QStringLiteral("select * from b_setcompany where b_id=?"))
        , m_header(db, QStringLiteral("select * from v_wx_quote where b_id=?"))
        , m_lines(db, QStringLiteral("SELECT * from v_wx_quotesub where Father=? order by serial_number"))
    {
    }
    int run() { return m_company.run(QStringLiteral("1")) + m_header.run(key) + m_lines.run(key); }

private:
    RawFetch m_company, m_header, m_lines;
};

int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no PDF written at %s", qPrintable(file));
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    return p.waitForFinished(-1) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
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
    ensureOwnCompany(*db);
    Vel::SqlConnection c;
    c.setConnectionString(db->connectionString());
    c.open();
    fill(c, lines);

    // The queries the quotation form hands to the report centre.
    Vel::SqlQuery master(&c), detail(&c), sheet(&c);
    master.setSql(QStringLiteral("select * from v_wx_quote where b_id=:b_id"));
    master.paramByName(QStringLiteral("b_id")).setString(key);
    detail.setSql(QStringLiteral("SELECT * from v_wx_quotesub where Father=:Father order by serial_number"));
    detail.paramByName(QStringLiteral("Father")).setString(key);
    sheet.setSql(QStringLiteral("SELECT * from b_setcompany where b_id=:b_id"));
    sheet.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("1"));
    TReportSelect window(nullptr, module, &master, &detail, &sheet);

    QTemporaryDir dir;
    Rpt::PreparedReport laidOut;
    const auto ours = [&](int round) {
        const QString file = dir.filePath(QStringLiteral("ours%1.pdf").arg(round));
        Vel::DialogService::queueDialog([&](QDialog *d) {
            auto *preview = qobject_cast<Rpt::ReportPreview *>(d);
            if (!preview)
                qFatal("no preview");
            Vel::DialogService::queueFileName(file);
            if (!preview->exportTo(Rpt::ReportExport::Format::Pdf))
                qFatal("the export failed");
            if (laidOut.pages.isEmpty())
                laidOut = preview->report();
            d->accept();
        });
        window.preview();
        if (!QFile::exists(file))
            qFatal("the report centre wrote no PDF: %s",
                   qPrintable(Vel::DialogService::takeShown().value(0).text));
    };
    ours(-1); // the fonts and the template found once, as a user's second export finds them
    const RawReport raw = rawReport(laidOut);

    QSqlDatabase rawDb = QSqlDatabase::cloneDatabase(c.database(), QStringLiteral("raw"));
    if (!rawDb.open())
        qFatal("%s", qPrintable(rawDb.lastError().text()));
    int rawRows = 0;
    {
        RawRows rows(rawDb);
        const Bench::Pair times = Bench::pairedMedianMs(Rounds, ours, [&](int round) {
            rawRows = rows.run();
            drawRaw(raw, dir.filePath(QStringLiteral("raw%1.pdf").arg(round)));
        });
        const QString ourFile = dir.filePath(QStringLiteral("ours0.pdf"));
        const QString rawFile = dir.filePath(QStringLiteral("raw0.pdf"));
        const int pages = pdfPages(ourFile);
        if (rawRows != lines + 2 || pages != pdfPages(rawFile) || pages != laidOut.pages.size())
            qFatal("not the same work: %d rows read raw, %d pages ours, %d raw", rawRows, pages, pdfPages(rawFile));
        const QString ourText = pdfText(ourFile);
        if (ourText != pdfText(rawFile))
            qFatal("the two PDFs read differently");
        out << QStringLiteral("%1 %2 lines, %3 pages: report centre to PDF %4 ms (%5 KB), raw %6 ms (%7 KB)%8")
                   .arg(backend).arg(lines).arg(pages).arg(times.first, 0, 'f', 1)
                   .arg(QFileInfo(ourFile).size() / 1024).arg(times.second, 0, 'f', 1)
                   .arg(QFileInfo(rawFile).size() / 1024)
                   .arg(ourText.isEmpty() ? QStringLiteral(", texts not compared (no pdftotext)") : QString())
            << Qt::endl;
        out << Bench::ratioLine(QStringLiteral("pdf"), backend, lines, times.ratio(), Aim) << Qt::endl;
    }
    rawDb.close();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == u"--run") {
        TestIsolation isolation;
        Vel::Session::instance().setUserId(QStringLiteral("admin"));
        bench(args.at(1), args.at(2).toInt());
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        return 0;
    }
    const QString lines = args.isEmpty() ? QStringLiteral("1000") : args.first();
    for (const QString &backend : Bench::backends())
        Bench::runChild({QStringLiteral("--run"), backend, lines});
    return 0;
}
