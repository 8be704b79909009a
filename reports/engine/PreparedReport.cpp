/*
 * Keeps the laid-out pages with a shared list of text styles, and writes and reads them as compact
 * JSON. While pages are built, styleIndex() hands out the index that items store instead of a
 * whole style. save() writes styles and items as plain arrays, so load() depends on the same order
 * of entries.
 */
#include "PreparedReport.h"

#include "ReportError.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Rpt {

namespace {

const QString formatName = QStringLiteral("velmora-prepared-report");
constexpr int formatVersion = 1;

} // namespace

QString TextStyle::defaultFamily()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

QFont TextStyle::font() const
{
    QFont f(family.isEmpty() ? defaultFamily() : family);
    // In points, before any zoom; PagePainter replaces it with the scaled size.
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Returns the index of an equal style or appends a new one. Indexes already handed out stay valid
// only as long as styles isn't reordered or shortened.
quint16 PreparedReport::styleIndex(const TextStyle &style)
{
    // Reports use a handful of styles; a linear search beats hashing here.
    for (qsizetype i = styles.size() - 1; i >= 0; --i)
        if (styles.at(i) == style)
            return quint16(i);
    // Keeps the new index within quint16: the last one given out is 65534.
    if (styles.size() >= 0xffff)
        throw ReportError(QStringLiteral("报表使用的字体样式过多"));
    styles.append(style);
    return quint16(styles.size() - 1);
}

QByteArray PreparedReport::save() const
{
    QJsonArray styleList;
    for (const TextStyle &s : styles)
        styleList.append(QJsonArray{s.family, s.size, s.bold, s.italic, s.alignment, s.wordWrap});
    QJsonArray pageList;
    for (const Page &p : pages) {
        QJsonArray items;
        // An entry's position is its meaning, so a change here needs the same change in load() and
        // a new formatVersion. Binary data goes through base64, as JSON holds only text.
        for (const PageItem &i : p.items)
            items.append(QJsonArray{int(i.type), i.frame, i.checked, i.style, i.frameWidth,
                                    QJsonArray{i.rect.x(), i.rect.y(), i.rect.width(), i.rect.height()},
                                    i.text, QString::fromLatin1(i.data.toBase64())});
        pageList.append(items);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), formatName},
                                     {QStringLiteral("version"), formatVersion},
                                     {QStringLiteral("page"), page.toJson()},
                                     {QStringLiteral("styles"), styleList},
                                     {QStringLiteral("pages"), pageList}})
        .toJson(QJsonDocument::Compact);
}

PreparedReport PreparedReport::load(const QByteArray &bytes)
{
    const QString bad = QStringLiteral("不是有效的报表文件");
    // Tested before parsing, so an oversized file costs no parsing time or memory.
    if (bytes.size() > maxBytes)
        throw ReportError(QStringLiteral("报表文件过大"));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonObject root = doc.object();
    // Bytes that aren't JSON give an empty object, which fails here as well.
    if (root.value(u"format").toString() != formatName || root.value(u"version").toInt() != formatVersion)
        throw ReportError(bad);
    PreparedReport r;
    r.page = PageSetup::fromJson(root.value(u"page").toObject());
    // Read before the pages, whose style indexes are checked against this list.
    for (const QJsonValue &v : root.value(u"styles").toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 6)
            throw ReportError(bad);
        // The size is held to 1..200 points, and one that is no number becomes 10.
        r.styles.append({a[0].toString(), qBound(1.0, a[1].toDouble(10), 200.0), a[2].toBool(), a[3].toBool(),
                         a[4].toInt(), a[5].toBool()});
    }
    for (const QJsonValue &p : root.value(u"pages").toArray()) {
        Page page;
        for (const QJsonValue &v : p.toArray()) {
            const QJsonArray a = v.toArray();
            // Reading before the size check is possible because at() past the end gives an
            // undefined value, which turns into an empty array or -1 and is refused below.
            const QJsonArray rect = a.at(5).toArray();
            const int type = a.at(0).toInt(-1);
            const int style = a.at(3).toInt(-1);
            // Without any styles an index from 0 up is accepted, as the painter then uses the
            // default style.
            if (a.size() != 8 || rect.size() != 4 || type < 0 || type > int(PageItem::Type::Chart) || style < 0
                || (style >= r.styles.size() && !r.styles.isEmpty()))
                throw ReportError(bad);
            PageItem i;
            i.type = PageItem::Type(type);
            // Keeps the lowest four bits: 19 becomes 3.
            i.frame = quint8(a[1].toInt() & 15);
            i.checked = a[2].toBool();
            i.style = quint16(style);
            i.frameWidth = float(qBound(0.0, a[4].toDouble(), 10.0));
            i.rect = QRectF(rect[0].toDouble(), rect[1].toDouble(), rect[2].toDouble(), rect[3].toDouble());
            i.text = a[6].toString();
            i.data = QByteArray::fromBase64(a[7].toString().toLatin1());
            page.items.append(i);
        }
        r.pages.append(page);
    }
    return r;
}

} // namespace Rpt
