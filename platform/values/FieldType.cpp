#include "FieldType.h"

namespace Vel {

bool isNumeric(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Float || type == FieldType::BCD;
}

FieldType fieldTypeFromDeclaration(const QString &declaredType)
{
    const QString t = declaredType.trimmed().toLower();
    if (t.isEmpty())
        return FieldType::Unknown;
    if (t.startsWith(u"numeric") || t.startsWith(u"decimal"))
        return FieldType::BCD;
    if (t.contains(u"int"))
        return FieldType::Integer;
    if (t.startsWith(u"real") || t.startsWith(u"double") || t.startsWith(u"float"))
        return FieldType::Float;
    if (t.startsWith(u"timestamp") || t.startsWith(u"datetime"))
        return FieldType::DateTime;
    if (t == u"date")
        return FieldType::Date;
    if (t.startsWith(u"blob") || t == u"bytea")
        return FieldType::Blob;
    return FieldType::String;
}

} // namespace Vel
