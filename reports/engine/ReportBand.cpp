/*
 * Converts bands to and from the JSON kept in a template, and maps band types to their stored and
 * shown names. One table, bandNames, serves both directions: typeName() and typeCaption() index it
 * by the enum value, while typeFromName() searches it by stored name. fromJson() reads back what
 * toJson() wrote and throws ReportError when the type name is not in the table.
 */
#include "ReportBand.h"

#include "JsonRead.h"
#include "ReportError.h"

#include <QJsonArray>

namespace Rpt {

namespace {

struct BandName
{
    ReportBand::Type type;
    const char *name;
    const char *caption;
};

// Rows must stand in the order of ReportBand::Type, because the enum value is the index:
// GroupFooter is 6 and so picks the seventh row.
const BandName bandNames[] = {
    {ReportBand::Type::PageHeader, "pageHeader", "页头"},
    {ReportBand::Type::Title, "title", "报表标题"},
    {ReportBand::Type::ColumnHeader, "columnHeader", "栏头"},
    {ReportBand::Type::GroupHeader, "groupHeader", "分组头"},
    {ReportBand::Type::MasterData, "masterData", "主项数据"},
    {ReportBand::Type::DetailData, "detailData", "明细数据"},
    {ReportBand::Type::GroupFooter, "groupFooter", "分组尾"},
    {ReportBand::Type::Summary, "summary", "报表合计"},
    {ReportBand::Type::PageFooter, "pageFooter", "页脚"},
};

} // namespace

QString ReportBand::typeName(Type type)
{
    return QString::fromLatin1(bandNames[int(type)].name);
}

QString ReportBand::typeCaption(Type type)
{
    return QString::fromUtf8(bandNames[int(type)].caption);
}

// Matches the stored name exactly. For an unknown name it returns false and leaves *type as it
// was.
bool ReportBand::typeFromName(const QString &name, Type *type)
{
    for (const BandName &b : bandNames)
        if (name == QLatin1String(b.name)) {
            *type = b.type;
            return true;
        }
    return false;
}

QJsonObject ReportBand::toJson() const
{
    QJsonArray list;
    for (const ReportObject &o : objects)
        list.append(o.toJson());
    QJsonObject b{{QStringLiteral("type"), typeName(type)},
                  {QStringLiteral("height"), height},
                  {QStringLiteral("objects"), list}};
    // The four optional strings are written only when set, so a plain band stores just its type,
    // height and objects.
    if (!dataSet.isEmpty())
        b.insert(QStringLiteral("dataSet"), dataSet);
    if (!group.isEmpty())
        b.insert(QStringLiteral("group"), group);
    if (!detailKey.isEmpty())
        b.insert(QStringLiteral("detailKey"), detailKey);
    if (!masterKey.isEmpty())
        b.insert(QStringLiteral("masterKey"), masterKey);
    return b;
}

ReportBand ReportBand::fromJson(const QJsonObject &json, int maxObjects)
{
    JsonRead in(json, QStringLiteral("栏"));
    ReportBand b;
    if (!typeFromName(in.string(u"type"), &b.type))
        throw ReportError(QStringLiteral("模板含有未知的栏类型“%1”").arg(in.string(u"type")));
    b.height = in.number(u"height", 10, 0, 2000);
    b.dataSet = in.string(u"dataSet", 64);
    b.group = in.string(u"group", 4000);
    b.detailKey = in.string(u"detailKey", 128);
    b.masterKey = in.string(u"masterKey", 128);
    const QJsonArray list = in.array(u"objects", maxObjects);
    for (const QJsonValue &v : list)
        b.objects.append(ReportObject::fromJson(v.toObject()));
    return b;
}

} // namespace Rpt
