#pragma once

#include <QJsonObject>
#include <QRectF>
#include <QString>

namespace Rpt {

// Typed reads from a stored JSON object that refuse wrong kinds and values
// out of range with a message naming the place, instead of silently using
// zero: a damaged template must not half-load.
class JsonRead
{
public:
    JsonRead(const QJsonObject &object, const QString &where);

    bool has(QStringView key) const { return m_object.contains(key); }
    QString string(QStringView key, qsizetype maxLength = 64 * 1024) const;
    double number(QStringView key, double fallback = 0, double min = -1e9, double max = 1e9) const;
    bool boolean(QStringView key, bool fallback = false) const;
    QRectF rect(QStringView key) const;
    JsonRead object(QStringView key) const;
    QJsonArray array(QStringView key, qsizetype maxSize) const;
    const QJsonObject &json() const { return m_object; }

private:
    [[noreturn]] void fail(QStringView key) const;

    QJsonObject m_object;
    QString m_where;
};

} // namespace Rpt
