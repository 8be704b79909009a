#pragma once

#include "ReportObject.h"
#include "ReportsExport.h"

#include <QList>

namespace Rpt {

// A horizontal strip of a banded report, printed once, per page, per group
// or per data row according to its type.
struct VELMORA_REPORTS_EXPORT ReportBand
{
    enum class Type {
        PageHeader, Title, ColumnHeader, GroupHeader, MasterData,
        DetailData, GroupFooter, Summary, PageFooter,
    };

    Type type = Type::MasterData;
    double height = 10; // mm
    QString dataSet;    // data bands: the data set walked
    QString group;      // group header: the expression whose change starts a group
    // Detail band: print only the detail rows whose field detailKey equals
    // the master row's masterKey; both empty prints every detail row.
    QString detailKey;
    QString masterKey;
    QList<ReportObject> objects;

    static QString typeName(Type type);    // stored name
    static QString typeCaption(Type type); // shown name
    static bool typeFromName(const QString &name, Type *type);
    bool isDataBand() const { return type == Type::MasterData || type == Type::DetailData; }

    QJsonObject toJson() const;
    static ReportBand fromJson(const QJsonObject &json, int maxObjects);
};

} // namespace Rpt
