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
};

} // namespace Rpt
