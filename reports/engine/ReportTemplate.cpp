/*
 * Creates, saves and loads report templates, and turns either kind into the bands that the
 * renderer lays out. Bytes pass through parse(), which checks size, JSON, format name and version
 * before anything else is read, and then kindOf() decides which half of the template applies. A
 * banded template keeps its bands, while a grid keeps only columns and a few settings, from which
 * layoutBands() builds equivalent bands on each call. Faults in the bytes are thrown as
 * ReportError with a message for the user.
 */
#include "ReportTemplate.h"

#include "JsonRead.h"
#include "ReportError.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Rpt {

namespace {

// Written by save() and demanded by parse(); changing it would make templates saved before
// unreadable.
const QString formatName = QStringLiteral("velmora-report");

// What the JSON reader found wrong, for the clerk.
QString jsonFault(const QJsonParseError &error)
{
    switch (error.error) {
    case QJsonParseError::NoError:
        return QStringLiteral("内容不是一个对象");
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("对象没有结束");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("名称后缺少冒号");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("数组没有结束");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("值之间缺少逗号");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("值无效");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("内容在数字处中断");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("数字无效");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("转义序列无效");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("文字编码无效");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("文字没有结束");
    case QJsonParseError::MissingObject:
        return QStringLiteral("缺少对象");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("嵌套太深");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("内容太大");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("结尾有多余的内容");
    }
    return QStringLiteral("无法解析");
}

// The common entry for reading bytes; returns the root object only if it is a template of the
// supported version. The size is checked first, so that an oversized file is refused before the
// JSON reader works on it.
QJsonObject parse(const QByteArray &bytes)
{
    if (bytes.size() > ReportTemplate::maxBytes)
        throw ReportError(QStringLiteral("报表模板过大（%1 字节），最多允许 %2 字节")
                              .arg(bytes.size())
                              .arg(ReportTemplate::maxBytes));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON whose root is not an object, such as "[1]", also lands here, with no parse error
    // set; then there is no position to report. Otherwise the offset, counted from 0, is shown
    // from 1.
    if (!doc.isObject())
        throw ReportError(error.error == QJsonParseError::NoError
                              ? QStringLiteral("无法读取报表模板：不是有效的模板文件（%1）").arg(jsonFault(error))
                              : QStringLiteral("无法读取报表模板：不是有效的模板文件（第 %1 个字节处%2）")
                                    .arg(QString::number(error.offset + 1), jsonFault(error)));
    const QJsonObject root = doc.object();
    // Checked before the version, so that another program's JSON is reported as foreign and not as
    // an unsupported version.
    if (root.value(u"format").toString() != formatName)
        throw ReportError(QStringLiteral("无法读取报表模板：不是本系统的模板文件"));
    // A missing version, or one that is not a whole number, becomes -1 and is refused below; the
    // message shows the value as it was written.
    const int version = root.value(u"version").toInt(-1);
    if (version != ReportTemplate::formatVersion)
        throw ReportError(QStringLiteral("无法读取报表模板：不支持的模板版本 %1")
                              .arg(root.value(u"version").toVariant().toString()));
    return root;
}

// Matches the exact lower-case names that save() writes. Anything else, a missing kind included,
// is an error and not taken as a default.
ReportTemplate::Kind kindOf(const QJsonObject &root)
{
    const QString kind = root.value(u"kind").toString();
    if (kind == QLatin1String("banded"))
        return ReportTemplate::Kind::Banded;
    if (kind == QLatin1String("grid"))
        return ReportTemplate::Kind::Grid;
    throw ReportError(QStringLiteral("无法读取报表模板：未知的报表种类“%1”").arg(kind));
}

// A cell with the defaults shared by the grid's bands: framed on all sides and on one line. The
// title and the page number clear the frame afterwards.
ReportObject gridCell(const QRectF &rect, const QString &text, int alignment, double fontSize, bool bold)
{
    ReportObject o;
    o.rect = rect;
    o.text = text;
    o.alignment = alignment;
    o.fontSize = fontSize;
    o.bold = bold;
    o.frame = ReportObject::AllSides;
    o.wordWrap = false;
    return o;
}

} // namespace

// A starting point with a title and one data row, bound to a data set that the caller is expected
// to register as "Master".
ReportTemplate ReportTemplate::newBanded()
{
    ReportTemplate t;
    ReportBand title;
    title.type = ReportBand::Type::Title;
    title.height = 15;
    ReportBand data;
    data.type = ReportBand::Type::MasterData;
    data.dataSet = QStringLiteral("Master");
    data.height = 8;
    t.bands = {title, data};
    return t;
}

ReportTemplate ReportTemplate::newGrid()
{
    ReportTemplate t;
    t.kind = Kind::Grid;
    return t;
}

QByteArray ReportTemplate::save() const
{
    QJsonObject root{{QStringLiteral("format"), formatName},
                     {QStringLiteral("version"), formatVersion},
                     {QStringLiteral("kind"), kind == Kind::Grid ? QStringLiteral("grid") : QStringLiteral("banded")},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("page"), page.toJson()}};
    // Only the half that belongs to the kind is written, so bands left in a grid template, or
    // columns in a banded one, do not survive saving and loading.
    if (kind == Kind::Banded) {
        QJsonArray list;
        for (const ReportBand &b : bands)
            list.append(b.toJson());
        root.insert(QStringLiteral("bands"), list);
    } else {
        QJsonArray columns;
        for (const GridColumn &c : gridColumns)
            columns.append(c.toJson());
        root.insert(QStringLiteral("grid"),
                    QJsonObject{{QStringLiteral("dataSet"), gridDataSet},
                                {QStringLiteral("title"), gridTitle},
                                {QStringLiteral("fontSize"), gridFontSize},
                                {QStringLiteral("rowHeight"), gridRowHeight},
                                {QStringLiteral("columns"), columns}});
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportTemplate ReportTemplate::load(const QByteArray &bytes)
{
    const QJsonObject root = parse(bytes);
    JsonRead in(root, QStringLiteral("报表"));
    ReportTemplate t;
    t.kind = kindOf(root);
    t.name = in.string(u"name", 1000);
    t.page = PageSetup::fromJson(in.object(u"page").json());
    if (t.kind == Kind::Banded) {
        int objects = 0;
        const QJsonArray list = in.array(u"bands", maxBands);
        for (const QJsonValue &v : list) {
            // The limit on objects holds for the whole template, so each band may use only what
            // the earlier ones left: after bands with 30 and 20 objects, the next gets maxObjects
            // - 50.
            t.bands.append(ReportBand::fromJson(v.toObject(), maxObjects - objects));
            objects += int(t.bands.last().objects.size());
        }
    } else {
        const JsonRead grid = in.object(u"grid");
        t.gridDataSet = grid.string(u"dataSet", 64);
        t.gridTitle = grid.string(u"title", 4000);
        t.gridFontSize = grid.number(u"fontSize", 9, 1, 200);
        t.gridRowHeight = grid.number(u"rowHeight", 7, 1, 500);
        const QJsonArray columns = grid.array(u"columns", maxColumns);
        for (const QJsonValue &v : columns)
            t.gridColumns.append(GridColumn::fromJson(v.toObject()));
    }
    return t;
}

// Tells the kind without building the bands or columns. It throws for the same faults in size,
// format, version and kind as load(), but does not notice a fault further inside.
ReportTemplate::Kind ReportTemplate::declaredKind(const QByteArray &bytes)
{
    return kindOf(parse(bytes));
}

// Gives the renderer bands for both kinds, so it needs no separate path for grids. Positions are
// relative to the band's own corner, with x starting at the left edge of the printable area; the
// renderer adds the rest.
QList<ReportBand> ReportTemplate::layoutBands() const
{
    if (kind == Kind::Banded)
        return bands;

    const double width = page.printableRect().width();
    const double row = gridRowHeight;
    const int center = 0x4 | 0x80; // Qt::AlignHCenter | Qt::AlignVCenter
    QList<ReportBand> list;
    if (!gridTitle.isEmpty()) {
        ReportBand title;
        title.type = ReportBand::Type::Title;
        title.height = row * 2;
        // The title spans the printable width, is two rows high and 1.6 times the grid's font
        // size, so 9 becomes 14.4.
        ReportObject o = gridCell(QRectF(0, 0, width, row * 2), gridTitle, center, gridFontSize * 1.6, true);
        o.frame = 0;
        title.objects << o;
        list << title;
    }
    ReportBand header, data, footer;
    header.type = ReportBand::Type::ColumnHeader;
    data.type = ReportBand::Type::MasterData;
    data.dataSet = gridDataSet;
    footer.type = ReportBand::Type::Summary;
    // One height for all three, matching the cells built below, so that the rows join without gaps
    // or overlaps.
    header.height = data.height = footer.height = row;
    double x = 0;
    bool anyFooter = false;
    for (const GridColumn &c : gridColumns) {
        // Header, value and footer share this rectangle, which keeps each column aligned through
        // the bands. Columns 30, 20 and 25 wide start at 0, 30 and 50.
        const QRectF cell(x, 0, c.width, row);
        header.objects << gridCell(cell, c.caption, center, gridFontSize, true);
        ReportObject value = gridCell(cell, c.expression, c.alignment, gridFontSize, false);
        value.format = c.format;
        data.objects << value;
        // Made for columns without a footer as well, so that the footer row is framed across its
        // whole width.
        ReportObject sum = gridCell(cell, c.footer, c.alignment, gridFontSize, true);
        sum.format = c.format;
        footer.objects << sum;
        anyFooter = anyFooter || !c.footer.isEmpty();
        x += c.width;
    }
    list << header << data;
    // One column with a footer is enough for the row. As a summary band it comes once, after the
    // last data row, and its totals cover the grid's data set unless they name another.
    if (anyFooter)
        list << footer;
    ReportBand pageFooter;
    pageFooter.type = ReportBand::Type::PageFooter;
    pageFooter.height = row;
    // Because this asks for the total number of pages, every grid report is laid out twice, once
    // to count the pages and once to fill them.
    ReportObject number = gridCell(QRectF(0, 0, width, row), QStringLiteral("第 [Page#] 页 共 [TotalPages#] 页"),
                                   center, gridFontSize, false);
    number.frame = 0;
    pageFooter.objects << number;
    list << pageFooter;
    return list;
}

// Gives the first stored band of the type, or -1 when there is none. It does not see the bands
// that layoutBands() makes for a grid.
int ReportTemplate::indexOfBand(ReportBand::Type type) const
{
    for (int i = 0; i < bands.size(); ++i)
        if (bands.at(i).type == type)
            return i;
    return -1;
}

// Inserts before the first band of a higher type and returns the position, which keeps an ordered
// list ordered. Bands of equal type stay in the order they were added, which matters for nested
// groups: with types 0, 3, 3, 5, another 3 goes to index 3.
int ReportTemplate::addBand(const ReportBand &band)
{
    int at = 0;
    while (at < bands.size() && int(bands.at(at).type) <= int(band.type))
        ++at;
    bands.insert(at, band);
    return at;
}

} // namespace Rpt
