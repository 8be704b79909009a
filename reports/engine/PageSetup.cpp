/*
 * Turns a paper name, a custom size, an orientation and margins into page measures in millimetres,
 * and stores and reads them as JSON. pageSize() resolves the name and orientation, and both
 * pageLayout() and printableRect() build on it. fromJson() uses printableRect() in turn to refuse
 * margins that leave too little room.
 */
#include "PageSetup.h"

#include "JsonRead.h"
#include "ReportError.h"

#include <QJsonArray>
#include <QPageSize>

namespace Rpt {

namespace {

struct Paper
{
    const char *name;
    QPageSize::PageSizeId id;
};

// The names are what templates store, so renaming or removing one makes fromJson() refuse
// templates that use it.
constexpr Paper papers[] = {
    {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5},
    {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal},
};

} // namespace

QStringList PageSetup::paperNames()
{
    QStringList names;
    for (const Paper &p : papers)
        names << QString::fromLatin1(p.name);
    names << QStringLiteral("Custom");
    return names;
}

QSizeF PageSetup::pageSize() const
{
    // The custom size stands unless a table name matches, so "Custom" needs no case of its own.
    // Landscape swaps the sides: A4 becomes 297 by 210.
    QSizeF size = customSize;
    for (const Paper &p : papers)
        if (paper == QLatin1String(p.name))
            size = QPageSize::size(p.id, QPageSize::Millimeter);
    return landscape ? size.transposed() : size;
}

QPageLayout PageSetup::pageLayout() const
{
    // QPageLayout applies the orientation itself, so the swap made by pageSize() is undone first.
    // Margins are 0 because items are placed from the page's corner.
    const QSizeF portrait = landscape ? pageSize().transposed() : pageSize();
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QRectF PageSetup::printableRect() const
{
    return QRectF(QPointF(0, 0), pageSize()).marginsRemoved(margins);
}

QJsonObject PageSetup::toJson() const
{
    return {{QStringLiteral("paper"), paper},
            {QStringLiteral("size"), QJsonArray{customSize.width(), customSize.height()}},
            {QStringLiteral("landscape"), landscape},
            {QStringLiteral("margins"),
             QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()}}};
}

PageSetup PageSetup::fromJson(const QJsonObject &json)
{
    JsonRead in(json, QStringLiteral("页面设置"));
    PageSetup p;
    p.paper = in.string(u"paper", 16);
    if (!paperNames().contains(p.paper))
        throw ReportError(QStringLiteral("模板含有未知的纸张“%1”").arg(p.paper));
    const QJsonArray size = in.array(u"size", 2);
    // With fewer than two entries the default size stays. An entry that is no number reads as 0
    // and fails the next check.
    if (size.size() == 2)
        p.customSize = QSizeF(size.at(0).toDouble(), size.at(1).toDouble());
    // Checked for named papers too, though they don't use this size.
    if (!(p.customSize.width() >= 20 && p.customSize.height() >= 20 && p.customSize.width() <= 2000
          && p.customSize.height() <= 2000))
        throw ReportError(QStringLiteral("模板已损坏：纸张大小无效"));
    p.landscape = in.boolean(u"landscape");
    const QJsonArray m = in.array(u"margins", 4);
    if (m.size() == 4)
        p.margins = QMarginsF(m.at(0).toDouble(), m.at(1).toDouble(), m.at(2).toDouble(), m.at(3).toDouble());
    // Comes last, as the room left depends on paper, size and orientation. Negative margins are
    // tested separately because they would enlarge the rectangle and pass the 10 mm test.
    const QRectF printable = p.printableRect();
    if (p.margins.left() < 0 || p.margins.top() < 0 || p.margins.right() < 0 || p.margins.bottom() < 0
        || printable.width() < 10 || printable.height() < 10)
        throw ReportError(QStringLiteral("模板已损坏：页边距无效"));
    return p;
}

} // namespace Rpt
