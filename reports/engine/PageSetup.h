#pragma once

#include "ReportsExport.h"

#include <QJsonObject>
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QStringList>

namespace Rpt {

// Paper, orientation and margins of a report, in millimetres.
struct VELMORA_REPORTS_EXPORT PageSetup
{
    QString paper = QStringLiteral("A4"); // a named size, or "Custom"
    QSizeF customSize{210, 297};          // portrait size for "Custom"
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};

    static QStringList paperNames();
    // The page as laid out (orientation applied).
    QSizeF pageSize() const;
    QPageLayout pageLayout() const;
    QRectF printableRect() const;

    QJsonObject toJson() const;
    static PageSetup fromJson(const QJsonObject &json);
    bool operator==(const PageSetup &other) const = default;
};

} // namespace Rpt
