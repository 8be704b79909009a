/*
 * Reads typed values from a JSON object, checking type, size and range, so that a caller gets
 * either a usable value or a ReportError. Most readers treat a missing key as a fallback or empty
 * value and send a wrong one to fail(); rect() requires its key.
 */
#include "JsonRead.h"

#include "ReportError.h"

#include <QJsonArray>

#include <cmath>

namespace Rpt {

JsonRead::JsonRead(const QJsonObject &object, const QString &where)
    : m_object(object)
    , m_where(where)
{
}

void JsonRead::fail(QStringView key) const
{
    // Always throws, so the readers need no return after calling it.
    throw ReportError(QStringLiteral("模板已损坏：%1的“%2”无效").arg(m_where, key.toString()));
}

QString JsonRead::string(QStringView key, qsizetype maxLength) const
{
    const QJsonValue v = m_object.value(key);
    // An explicit null counts as missing here, whereas the other readers reject it.
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString() || v.toString().size() > maxLength)
        fail(key);
    return v.toString();
}

double JsonRead::number(QStringView key, double fallback, double min, double max) const
{
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined())
        return fallback;
    const double d = v.toDouble(std::nan(""));
    // Both range comparisons are false for NaN, so finiteness needs its own test.
    if (!v.isDouble() || !std::isfinite(d) || d < min || d > max)
        fail(key);
    return d;
}

bool JsonRead::boolean(QStringView key, bool fallback) const
{
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        fail(key);
    return v.toBool();
}

QRectF JsonRead::rect(QStringView key) const
{
    const QJsonArray a = array(key, 4);
    // array() already rejects more than four elements; this catches fewer, including the empty
    // array of a missing key.
    if (a.size() != 4)
        fail(key);
    double r[4];
    for (int i = 0; i < 4; ++i) {
        r[i] = a.at(i).toDouble(-1);
        // Position may be negative but width and height may not: [-5, 0, 20, 10] passes, [0, 0,
        // -1, 10] fails.
        if (!a.at(i).isDouble() || !std::isfinite(r[i]) || std::abs(r[i]) > 10000 || (i >= 2 && r[i] < 0))
            fail(key);
    }
    return QRectF(r[0], r[1], r[2], r[3]);
}

JsonRead JsonRead::object(QStringView key) const
{
    const QJsonValue v = m_object.value(key);
    if (!v.isUndefined() && !v.isObject())
        fail(key);
    // A missing key yields a reader over an empty object, so nested reads return their fallbacks.
    // Errors in it still name the outer m_where.
    return JsonRead(v.toObject(), m_where);
}

QJsonArray JsonRead::array(QStringView key, qsizetype maxSize) const
{
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined())
        return {};
    if (!v.isArray() || v.toArray().size() > maxSize)
        fail(key);
    return v.toArray();
}

} // namespace Rpt
