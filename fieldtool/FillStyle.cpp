/*
 * Works out what one column of a new row receives, according to its style number.
 */
#include "FillStyle.h"

namespace {

// A text that is no integer counts as 0.
qint64 integerOf(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QVariant FillStyle::valueFor(const QString &table, const QString &field, int position) const
{
    switch (number) {
    case TableName:
        return table;
    case FieldName:
        return field;
    case FixedValue:
        return fixedValue;
    case Counter:
        // Position 0 yields start itself; start 10, step 5, position 2 gives "20".
        return QString::number(integerOf(start) + integerOf(step) * position);
    default:
        return {};
    }
}
