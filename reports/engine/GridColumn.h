#pragma once

#include "ReportsExport.h"

#include <QJsonObject>
#include <QString>

namespace Rpt {

// A column of a grid report: its caption, the cell expression repeated per
// row, and an optional footer (usually a SUM).
struct VELMORA_REPORTS_EXPORT GridColumn
{
    QString caption;
    QString expression; // text with [expression] parts
    double width = 25;  // mm
    int alignment = 0x1 | 0x80;
    QString format;
    QString footer;

    QJsonObject toJson() const;
    static GridColumn fromJson(const QJsonObject &json);
    bool operator==(const GridColumn &other) const = default;
};

} // namespace Rpt
