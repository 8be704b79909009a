/*
 * Turns laid-out pages into files or printed sheets. write() picks one function per format, and
 * each of these checks the target folder before it writes. PDF goes through paint(), which also
 * serves printers, and images and SVG draw with PagePainter; HTML and Excel are instead built from
 * the items of each page, with PagePainter used only for the pictures and charts inside HTML. Item
 * positions are millimetres, so each drawing path works out its own pixels per millimetre.
 * Failures reach the caller as ReportError, mostly by way of cannotWrite().
 */
#include "ReportExport.h"

#include "PagePainter.h"
#include "ReportError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QTextDocument>

#include <xlsxwriter.h>

#include <cmath>

namespace Rpt {

namespace {

// Does not return, so callers can go straight on after a failed check. Both values go into one
// arg() call because that replaces them in a single pass: a file name containing "%2" stays as it
// is.
[[noreturn]] void cannotWrite(const QString &fileName, const QString &why = {})
{
    throw ReportError(QStringLiteral("无法写入文件“%1”%2").arg(QDir::toNativeSeparators(fileName),
                                                             why.isEmpty() ? QString() : QStringLiteral("：") + why));
}

// Gives the user a precise reason before any writer touches the file. A file that does not exist
// yet passes the second test, since only an existing one can be read-only.
void checkFolder(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.absoluteDir().exists())
        cannotWrite(fileName, QStringLiteral("文件夹不存在"));
    if (info.exists() && !info.isWritable())
        cannotWrite(fileName, QStringLiteral("文件只读"));
}

QImage pageImage(const PreparedReport &report, int page, int dpi)
{
    // Millimetres to pixels: at 150 dpi this is about 5.91, so a page 210 mm wide becomes 1240
    // pixels.
    const double pxPerMm = dpi / 25.4;
    const QSizeF size = report.page.pageSize() * pxPerMm;
    QImage image(size.toSize(), QImage::Format_RGB32);
    // Stores the resolution in the image so that it keeps its physical size when printed: 150 dpi
    // is 5905.5 dots per metre, rounded to 5906.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // A new QImage has undefined contents, so the paper has to be painted before the items.
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter(report).paint(&painter, page, pxPerMm);
    return image;
}

// Puts the picture into the page as text, so an HTML file needs no image files beside it.
QString pngDataUri(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Only the horizontal flags count. The default alignment 0x81 has neither the right nor the centre
// flag and gives "left", as does justified text.
QString htmlAlign(int alignment)
{
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

// Rich text goes through Qt's own HTML reader and writer, which keeps the
// formatting and drops anything active (scripts, handlers, remote parts).
QString cleanHtml(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    QString out = doc.toHtml();
    // toHtml() returns a whole document, but the result goes inside a div, so only what stands
    // between the end of the opening body tag and the last closing one is kept. If either is not
    // found, the escaped plain text is used instead.
    const qsizetype body = out.indexOf(QLatin1String("<body"));
    const qsizetype bodyEnd = body < 0 ? -1 : out.indexOf(u'>', body);
    const qsizetype close = out.lastIndexOf(QLatin1String("</body>"));
    return bodyEnd >= 0 && close > bodyEnd ? out.mid(bodyEnd + 1, close - bodyEnd - 1) : doc.toPlainText().toHtmlEscaped();
}

// Builds one page as a complete document. The names of all pages are needed for the navigation
// links and must not be empty, as each link picks an entry from them.
QString htmlPage(const PreparedReport &report, int page, const QStringList &names)
{
    const QSizeF size = report.page.pageSize();
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>第%1页</title>"
                        "<style>body{font-family:'WenQuanYi Micro Hei','Noto Sans CJK SC',sans-serif}"
                        ".page{position:relative;width:%2mm;height:%3mm;border:1px solid #999;margin:4mm 0}"
                        ".page div{position:absolute;box-sizing:border-box;overflow:hidden}</style></head><body>\n")
             .arg(page + 1)
             .arg(size.width())
             .arg(size.height());
    const int last = int(names.size()) - 1;
    auto link = [&](const QString &text, int target) {
        // The target is clamped, so "previous" on the first page (-1 becomes 0) and "next" on the
        // last page link to the page itself. Only the file name is used, without its folder, so
        // the set of pages can be moved together.
        return QStringLiteral("<a href=\"%1\">%2</a> ")
            .arg(QFileInfo(names.at(qBound(0, target, last))).fileName().toHtmlEscaped(), text);
    };
    h += QStringLiteral("<p>") + link(QStringLiteral("第一页"), 0) + link(QStringLiteral("上一页"), page - 1)
         + link(QStringLiteral("下一页"), page + 1) + link(QStringLiteral("最后一页"), last)
         + QStringLiteral("</p>\n<div class=\"page\">\n");
    // Each item becomes an absolutely positioned div. They are written in list order, so a later
    // item lies over an earlier one.
    for (const PageItem &item : report.pages.at(page).items) {
        const TextStyle style = report.styles.value(item.style);
        QString css = QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
                          .arg(item.rect.x())
                          .arg(item.rect.y())
                          .arg(item.rect.width())
                          .arg(item.rect.height());
        const QString border = QStringLiteral("%1mm solid #000;").arg(item.frameWidth);
        // The frame is a set of bits: left 1, top 2, right 4, bottom 8. A value of 5 gives borders
        // on the left and right only.
        if (item.frame & 1) css += QStringLiteral("border-left:") + border;
        if (item.frame & 2) css += QStringLiteral("border-top:") + border;
        if (item.frame & 4) css += QStringLiteral("border-right:") + border;
        if (item.frame & 8) css += QStringLiteral("border-bottom:") + border;
        css += QStringLiteral("font-size:%1pt;text-align:%2;").arg(style.size).arg(htmlAlign(style.alignment));
        if (style.bold)
            css += QStringLiteral("font-weight:bold;");
        QString content;
        switch (item.type) {
        case PageItem::Type::Text:
            // Escaping comes first; the other way round, the inserted line breaks would be escaped
            // too and show as text.
            content = item.text.toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
            break;
        case PageItem::Type::RichText:
            content = cleanHtml(item.text);
            break;
        case PageItem::Type::CheckBox:
            content = item.checked ? QStringLiteral("☑") : QStringLiteral("☐");
            break;
        case PageItem::Type::Line:
            // A line has no content; it is the top border of its box.
            css += QStringLiteral("border-top:") + border;
            break;
        case PageItem::Type::Picture:
        case PageItem::Type::Chart: {
            // Pictures and charts are drawn by PagePainter like in the other formats. For that the
            // item is copied into a report of its own whose single page is just as large as the
            // item, and the page's image is embedded.
            PreparedReport single;
            single.page = report.page;
            single.styles = report.styles;
            PageItem copy = item;
            // The frame is already a CSS border of the div, so the copy must not draw it again.
            copy.frame = 0;
            copy.rect.moveTo(0, 0);
            // At least 1 mm each way, so that an item without width or height still gives an image
            // with pixels: 1 mm at 96 dpi is 3.8, rounded to 4.
            single.page.customSize = item.rect.size().expandedTo(QSizeF(1, 1));
            single.page.paper = QStringLiteral("Custom");
            single.page.landscape = false;
            single.pages = {Page{{copy}}};
            content = QStringLiteral("<img style=\"width:100%;height:100%\" src=\"%1\">")
                          .arg(pngDataUri(pageImage(single, 0, 96)));
            break;
        }
        case PageItem::Type::Frame:
            break;
        }
        // One arg() call for both values, so a "%1" in the report's own text is not taken for a
        // placeholder.
        h += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(css, content);
    }
    h += QStringLiteral("</div></body></html>\n");
    return h;
}

// Cells of a page: rows by the items' top edges, columns by their left edges.
struct SheetCell
{
    int row;
    int column;
    QString text;
};

// Works in two passes: the first collects the distinct edges of all text items and numbers them,
// the second looks up each item's row and column. Empty texts and other item types are left out of
// both, so they create no blank rows or columns. Two items with the same edges both get a cell,
// and the later one comes last.
QList<SheetCell> pageCells(const Page &page, int *rowCount, QList<double> *columnEdges)
{
    // Keys are edges in half millimetres, which puts nearly aligned items together: tops of 10.1
    // and 10.2 mm both give 20 and share a row, while 10.3 mm gives 21. QMap keeps its keys
    // sorted, so numbering them in order runs from top to bottom and left to right.
    QMap<qint64, int> rows, columns;
    for (const PageItem &i : page.items)
        if ((i.type == PageItem::Type::Text || i.type == PageItem::Type::RichText) && !i.text.isEmpty()) {
            rows.insert(qRound64(i.rect.top() * 2), 0);
            columns.insert(qRound64(i.rect.left() * 2), 0);
        }
    int n = 0;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        it.value() = n++;
    *rowCount = n;
    n = 0;
    columnEdges->clear();
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        it.value() = n++;
        // Back to millimetres, for the column widths.
        columnEdges->append(it.key() / 2.0);
    }
    QList<SheetCell> cells;
    for (const PageItem &i : page.items)
        if ((i.type == PageItem::Type::Text || i.type == PageItem::Type::RichText) && !i.text.isEmpty()) {
            QString text = i.text;
            if (i.type == PageItem::Type::RichText) {
                // A cell takes plain text, so the formatting is dropped here.
                QTextDocument doc;
                doc.setHtml(text);
                text = doc.toPlainText();
            }
            cells.append({rows.value(qRound64(i.rect.top() * 2)), columns.value(qRound64(i.rect.left() * 2)), text});
        }
    return cells;
}

} // namespace

QString ReportExport::suffix(Format format)
{
    // Indexed by the value of Format, so the order must match the enum. The tables in filter() and
    // caption() depend on it in the same way: a new format needs an entry at the same place in all
    // three.
    static const char *suffixes[] = {"pdf", "jpg", "bmp", "svg", "xlsx", "html"};
    return QString::fromLatin1(suffixes[int(format)]);
}

QString ReportExport::filter(Format format)
{
    static const char *names[] = {"PDF 文件", "JPEG 图片", "BMP 图片", "SVG 矢量图", "Excel 工作簿", "HTML 网页"};
    return QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(names[int(format)]), suffix(format));
}

QString ReportExport::caption(Format format)
{
    static const char *names[] = {"导出为 PDF 文件", "导出为 JPEG 图片", "导出为 BMP 图片", "导出为 SVG 矢量图",
                                  "导出为 Excel 工作簿", "导出为 HTML 网页"};
    return QString::fromUtf8(names[int(format)]);
}

// Returns the files written. PDF and Excel put all pages into the one file given; the other
// formats may return several names, or none for a report without pages.
QStringList ReportExport::write(const PreparedReport &report, Format format, const QString &fileName)
{
    switch (format) {
    case Format::Pdf:
        toPdf(report, fileName);
        return {fileName};
    case Format::Jpeg:
        return toImages(report, fileName, "JPEG");
    case Format::Bmp:
        return toImages(report, fileName, "BMP");
    case Format::Svg:
        return toSvg(report, fileName);
    case Format::Excel:
        toExcel(report, fileName);
        return {fileName};
    case Format::Html:
        return toHtml(report, fileName);
    }
    return {};
}

QString ReportExport::pageFileName(const QString &fileName, int page)
{
    if (page == 0)
        return fileName;
    // Only the last suffix is split off: "a.b.pdf" with page 2 becomes "a.b_3.pdf", and "report"
    // without a suffix becomes "report_3".
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName() + QStringLiteral("_%1").arg(page + 1);
    const QString name = info.suffix().isEmpty() ? base : base + u'.' + info.suffix();
    return info.dir().filePath(name);
}

QString ReportExport::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Page numbers start at 0 and last is included. The range is cut to the pages there are: 2 to 4 of
// a four-page report draws pages 2 and 3.
void ReportExport::paint(const PreparedReport &report, QPagedPaintDevice *device, int first, int last)
{
    QPainter painter;
    if (!painter.begin(device))
        throw ReportError(QStringLiteral("无法开始打印"));
    // The scale comes from the painter, so it can only be asked for after begin() has tied it to
    // the device.
    const double pxPerMm = PagePainter::devicePixelsPerMm(&painter);
    const PagePainter pages(report);
    last = qMin(last, int(report.pages.size()) - 1);
    for (int i = qMax(0, first); i <= last; ++i) {
        // The device starts with a page open, so a new one is needed before every page but the
        // first drawn.
        if (i > qMax(0, first))
            device->newPage();
        pages.paint(&painter, i, pxPerMm);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("打印未能完成"));
}

void ReportExport::toPdf(const PreparedReport &report, const QString &fileName)
{
    checkFolder(fileName);
    {
        // The inner block destroys the writer, and so closes the file, before its size is checked
        // below.
        QPdfWriter writer(fileName);
        // Set before painting starts, because paint() takes its scale from the device.
        writer.setResolution(600);
        writer.setPageLayout(report.page.pageLayout());
        writer.setCreator(QStringLiteral("Velmora"));
        try {
            paint(report, &writer, 0, int(report.pages.size()) - 1);
        } catch (const ReportError &) {
            // The messages of paint() speak of printing and name no file, so they are replaced by
            // one that does.
            cannotWrite(fileName);
        }
    }
    // The size is 0 for a missing file as well as for an empty one, so this covers both.
    if (QFileInfo(fileName).size() == 0)
        cannotWrite(fileName);
}

// Writes one file per page and stops at the first that fails; the files of earlier pages stay on
// disk. checkFolder() looks at the first name only, and later names are tested by the save itself.
QStringList ReportExport::toImages(const PreparedReport &report, const QString &fileName, const char *format)
{
    checkFolder(fileName);
    QStringList written;
    for (int i = 0; i < report.pages.size(); ++i) {
        const QString name = pageFileName(fileName, i);
        if (!pageImage(report, i, imageDpi).save(name, format, 90))
            cannotWrite(name);
        written << name;
    }
    return written;
}

QStringList ReportExport::toSvg(const PreparedReport &report, const QString &fileName)
{
    checkFolder(fileName);
    QStringList written;
    const int dpi = 96;
    for (int i = 0; i < report.pages.size(); ++i) {
        const QString name = pageFileName(fileName, i);
        QSvgGenerator svg;
        svg.setFileName(name);
        svg.setResolution(dpi);
        const QSizeF size = report.page.pageSize() * (dpi / 25.4);
        // The size is in whole pixels while the view box keeps the exact one: 210 mm at 96 dpi is
        // 793.7, shown at 794 wide.
        svg.setSize(size.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), size));
        svg.setTitle(QStringLiteral("第%1页").arg(i + 1));
        QPainter painter;
        if (!painter.begin(&svg))
            cannotWrite(name);
        PagePainter(report).paint(&painter, i, dpi / 25.4);
        // QSvgGenerator finishes its file when painting ends, so the check for the file has to
        // come after this.
        painter.end();
        if (!QFileInfo::exists(name))
            cannotWrite(name);
        written << name;
    }
    return written;
}

QStringList ReportExport::toHtml(const PreparedReport &report, const QString &fileName)
{
    checkFolder(fileName);
    QStringList names;
    // All names are worked out before the first page is written, since pages also link to later
    // ones. The list has at least one entry even for an empty report; the return below cuts it to
    // the pages really written.
    for (int i = 0; i < qMax<qsizetype>(1, report.pages.size()); ++i)
        names << pageFileName(fileName, i);
    for (int i = 0; i < report.pages.size(); ++i) {
        // An existing file is replaced only by a successful commit(). That call also fails after
        // an earlier write error, which is why the result of write() needs no check of its own.
        QSaveFile file(names.at(i));
        if (!file.open(QIODevice::WriteOnly))
            cannotWrite(names.at(i), file.errorString());
        file.write(htmlPage(report, i, names).toUtf8());
        if (!file.commit())
            cannotWrite(names.at(i), file.errorString());
    }
    return names.mid(0, report.pages.size());
}

void ReportExport::toExcel(const PreparedReport &report, const QString &fileName)
{
    checkFolder(fileName);
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook *workbook = workbook_new(path.constData());
    if (!workbook)
        cannotWrite(fileName);
    // Matches digits with optional minus, commas and decimals: "1,234.50" is a number, "12%" and
    // "1.2.3" stay text.
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9,]*(\\.[0-9]+)?$"));
    lxw_worksheet *sheet = nullptr;
    int sheetRow = 0;
    for (int i = 0; i < report.pages.size(); ++i) {
        // Starts a sheet every ten pages, the first at page 0, so sheet is set before any cell is
        // written. A report of 23 pages gets sheets for 1-10, 11-20 and 21-23.
        if (i % pagesPerSheet == 0) {
            const int last = qMin(i + pagesPerSheet, int(report.pages.size()));
            const QByteArray name = QStringLiteral("第%1-%2页").arg(i + 1).arg(last).toUtf8();
            sheet = workbook_add_worksheet(workbook, name.constData());
            sheetRow = 0;
        }
        int rows = 0;
        QList<double> edges;
        for (const SheetCell &cell : pageCells(report.pages.at(i), &rows, &edges)) {
            const lxw_row_t row = lxw_row_t(sheetRow + cell.row);
            const lxw_col_t col = lxw_col_t(cell.column);
            if (number.match(cell.text).hasMatch() && cell.text.size() < 16)
                worksheet_write_number(sheet, row, col, QString(cell.text).remove(u',').toDouble(), nullptr);
            else
                worksheet_write_string(sheet, row, col, cell.text.toUtf8().constData(), nullptr);
        }
        // Widths belong to the whole sheet, so its first page decides them. Each is the gap to the
        // next column's edge, and at least 4: edges at 10 and 54 mm give 44 / 2.2 = 20. The last
        // column has no right neighbour and keeps the default width.
        if (i % pagesPerSheet == 0)
            for (int c = 0; c + 1 < edges.size(); ++c)
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMax(4.0, (edges[c + 1] - edges[c]) / 2.2), nullptr);
        sheetRow += rows + 1; // a blank row between pages
    }
    // A report without pages still gets one sheet, under the library's default name.
    if (report.pages.isEmpty())
        workbook_add_worksheet(workbook, nullptr);
    // The library writes the file only here, so an unwritable path shows up as this error. The
    // call also frees the workbook, whether or not it succeeds.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        cannotWrite(fileName, QString::fromUtf8(lxw_strerror(error)));
}

} // namespace Rpt
