/*
 * Converts a grid column to and from JSON under the same six keys, so a key changed in one
 * direction must be changed in the other.
 */
#include "GridColumn.h"

#include "JsonRead.h"

namespace Rpt {

QJsonObject GridColumn::toJson() const
{
    return {{QStringLiteral("caption"), caption}, {QStringLiteral("expression"), expression},
            {QStringLiteral("width"), width},     {QStringLiteral("alignment"), alignment},
            {QStringLiteral("format"), format},   {QStringLiteral("footer"), footer}};
}

GridColumn GridColumn::fromJson(const QJsonObject &json)
{
    JsonRead in(json, QStringLiteral("表格列"));
    GridColumn c;
    c.caption = in.string(u"caption", 1000);
    c.expression = in.string(u"expression", 4000);
    // A missing width becomes 25; one outside 1 to 2000 throws and is not clamped.
    c.width = in.number(u"width", 25, 1, 2000);
    // c.alignment still holds its initializer, 0x1 | 0x80 = 129, which serves as the fallback.
    c.alignment = int(in.number(u"alignment", c.alignment, 0, 0xffff));
    c.format = in.string(u"format", 100);
    c.footer = in.string(u"footer", 4000);
    return c;
}

} // namespace Rpt
