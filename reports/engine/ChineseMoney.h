#pragma once

#include "ReportsExport.h"

#include <QString>

namespace Rpt {

// An amount written in Chinese capital numerals, as on cheques and
// contracts ("壹仟零伍元整").
class VELMORA_REPORTS_EXPORT ChineseMoney
{
public:
    // Largest amount written: below one trillion (万亿) yuan.
    static constexpr double limit = 1e12;
    // Throws ReportError for an amount at or beyond the limit.
    static QString words(double amount);
    // The amount in whole cents, rounded half away from zero on the
    // shortest decimal that reads back as amount: 2.675 gives 268 although
    // the double lies just below it. Every amount in words rounds this way,
    // so the Chinese and the English words of one amount agree.
    static qint64 roundedCents(double amount);
};

} // namespace Rpt
