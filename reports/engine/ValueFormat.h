#pragma once

#include "ReportsExport.h"

#include <QString>
#include <QVariant>

namespace Rpt {

// Turns values into printed text and texts into numbers, the same way for
// every object and export.
class VELMORA_REPORTS_EXPORT ValueFormat
{
public:
    // A number pattern ("#,##0.00", "0.0%", "¥#,##0") for numbers, a Qt date
    // pattern ("yyyy-MM-dd") for dates; empty: a plain default text.
    static QString toText(const QVariant &value, const QString &format = {});
    static QString formatNumber(double value, const QString &pattern);
    // Numbers, numeric text (blanks around it allowed, at most a hundred
    // characters without them) and NULL (0) convert.
    static double toNumber(const QVariant &value, bool *ok);
    static bool isNumber(const QVariant &value);
    static bool isDate(const QVariant &value);
};

} // namespace Rpt
