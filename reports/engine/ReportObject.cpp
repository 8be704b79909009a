/*
 * Converts a report object to and from the JSON stored in a template. Object types and chart kinds
 * are stored by name, so the numbers of those enums never reach the file. Reading goes through
 * JsonRead with a default and a range for most numbers, and an unknown type or an oversized
 * picture ends it with ReportError.
 */
#include "ReportObject.h"

#include "JsonRead.h"
#include "ReportError.h"

#include <QJsonArray>

namespace Rpt {

namespace {

struct TypeName
{
    ReportObject::Type type;
    const char *name;
};

// Looked up by value, so the order is free, but the names are the ones in stored templates:
// changing one makes those templates fail to load.
constexpr TypeName typeNames[] = {
    {ReportObject::Type::Text, "text"},       {ReportObject::Type::RichText, "richText"},
    {ReportObject::Type::ChineseMoney, "chineseMoney"}, {ReportObject::Type::CheckBox, "checkBox"},
    {ReportObject::Type::Chart, "chart"},     {ReportObject::Type::Line, "line"},
    {ReportObject::Type::Frame, "frame"},     {ReportObject::Type::Picture, "picture"},
};

// Indexed by ChartKind in both directions, so the order must follow the enum: "pie" is entry 1.
constexpr const char *chartKinds[] = {"bar", "pie", "line"};

// Embedded pictures are for logos and stamps, not photo albums.
constexpr qsizetype maxPictureBytes = 2 * 1024 * 1024;

} // namespace

QString ReportObject::typeName(Type type)
{
    for (const TypeName &t : typeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    return {};
}

// Leaves *type untouched when the name is unknown.
bool ReportObject::typeFromName(const QString &name, Type *type)
{
    for (const TypeName &t : typeNames)
        if (name == QLatin1String(t.name)) {
            *type = t.type;
            return true;
        }
    return false;
}

QJsonObject ReportObject::toJson() const
{
    QJsonObject o{
        {QStringLiteral("type"), typeName(type)},
        {QStringLiteral("name"), name},
        {QStringLiteral("rect"), QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()}},
        {QStringLiteral("text"), text},
        {QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), fontFamily}, {QStringLiteral("size"), fontSize},
                                 {QStringLiteral("bold"), bold}, {QStringLiteral("italic"), italic}}},
        {QStringLiteral("alignment"), alignment},
        {QStringLiteral("wordWrap"), wordWrap},
        {QStringLiteral("frame"), frame},
        {QStringLiteral("frameWidth"), frameWidth},
    };
    // Format, picture and chart settings are written only where they apply; reading treats a
    // missing format or picture as empty.
    if (!format.isEmpty())
        o.insert(QStringLiteral("format"), format);
    if (!picture.isEmpty())
        o.insert(QStringLiteral("picture"), QString::fromLatin1(picture.toBase64()));
    if (type == Type::Chart)
        o.insert(QStringLiteral("chart"), QJsonObject{{QStringLiteral("kind"), QString::fromLatin1(chartKinds[int(chartKind)])},
                                          {QStringLiteral("dataSet"), chartDataSet},
                                          {QStringLiteral("label"), chartLabel}});
    return o;
}

ReportObject ReportObject::fromJson(const QJsonObject &json)
{
    JsonRead in(json, QStringLiteral("对象"));
    ReportObject o;
    // An unknown type is an error rather than a default, so no object silently turns into another
    // kind.
    if (!typeFromName(in.string(u"type"), &o.type))
        throw ReportError(QStringLiteral("模板含有未知的对象类型“%1”").arg(in.string(u"type")));
    o.name = in.string(u"name");
    o.rect = in.rect(u"rect");
    o.text = in.string(u"text");
    o.format = in.string(u"format");
    const JsonRead font = in.object(u"font");
    o.fontFamily = font.string(u"family");
    o.fontSize = font.number(u"size", 10, 1, 200);
    o.bold = font.boolean(u"bold");
    o.italic = font.boolean(u"italic");
    // The default is the value a new object has, left and vertically centred.
    o.alignment = int(in.number(u"alignment", o.alignment, 0, 0xffff));
    o.wordWrap = in.boolean(u"wordWrap", true);
    o.frame = int(in.number(u"frame", 0, 0, AllSides));
    o.frameWidth = in.number(u"frameWidth", 0.2, 0, 10);
    const QString picture = in.string(u"picture");
    // Base64 uses 4 characters for 3 bytes, so 2 MiB allow 2796202 characters, plus 4 for padding.
    // Testing the text length refuses a larger picture before it is decoded.
    if (picture.size() > maxPictureBytes * 4 / 3 + 4)
        throw ReportError(QStringLiteral("模板中的图片过大"));
    o.picture = QByteArray::fromBase64(picture.toLatin1());
    if (o.type == Type::Chart) {
        const JsonRead chart = in.object(u"chart");
        const QString kind = chart.string(u"kind");
        // An unknown kind matches nothing and leaves the default, a bar chart.
        for (int i = 0; i < 3; ++i)
            if (kind == QLatin1String(chartKinds[i]))
                o.chartKind = ChartKind(i);
        o.chartDataSet = chart.string(u"dataSet");
        o.chartLabel = chart.string(u"label");
    }
    return o;
}

} // namespace Rpt
