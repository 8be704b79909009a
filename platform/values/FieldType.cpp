/*
 * Sorts column types into FieldType from two sides: by the wording of an SQL declaration, or by
 * the meta type of values as read. The two can differ for one column: declared numeric it is BCD,
 * but read as double it is Float. Only a declaration gives BCD or Unknown.
 */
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
    // Found anywhere in the name, so "bigint" and "int8" both count.
    if (t.contains(u"int"))
        return FieldType::Integer;
    if (t.startsWith(u"real") || t.startsWith(u"double") || t.startsWith(u"float"))
        return FieldType::Float;
    if (t.startsWith(u"timestamp") || t.startsWith(u"datetime"))
        return FieldType::DateTime;
    // Compared whole, while the prefix tests let a tail through, as in "numeric(18,4)" or
    // "timestamp with time zone".
    if (t == u"date")
        return FieldType::Date;
    if (t.startsWith(u"blob") || t == u"bytea")
        return FieldType::Blob;
    return FieldType::String;
}

FieldType fieldTypeOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    // Types not listed above, bool among them, are treated as text.
    default:
        return FieldType::String;
    }
}

} // namespace Vel
