#pragma once

#include "GridColumn.h"
#include "PageSetup.h"
#include "ReportBand.h"
#include "ReportsExport.h"

#include <QByteArray>
#include <QList>

namespace Rpt {

// A report's layout and expressions, stored as one versioned JSON document.
// It holds nothing that runs code, opens files or reaches a database: the
// data come only from the data sets the caller binds by name.
class VELMORA_REPORTS_EXPORT ReportTemplate
{
public:
    enum class Kind { Banded, Grid };

    static constexpr int formatVersion = 1;
    static constexpr qsizetype maxBytes = 16 * 1024 * 1024;
    static constexpr int maxObjects = 5000;
    static constexpr int maxBands = 200;
    static constexpr int maxColumns = 200;

    Kind kind = Kind::Banded;
    QString name;
    PageSetup page;
    QList<ReportBand> bands; // banded kind

    // Grid kind: one data set laid out as a table.
    QString gridDataSet = QStringLiteral("Master");
    QString gridTitle;
    double gridFontSize = 9;
    double gridRowHeight = 7;
    QList<GridColumn> gridColumns;

    static ReportTemplate newBanded();
    static ReportTemplate newGrid();

    QByteArray save() const;
    // Throws ReportError, leaving nothing changed, for a document that is
    // malformed, too large or of an unknown format or version.
    static ReportTemplate load(const QByteArray &bytes);
    // The kind a stored document declares, without loading it.
    static Kind declaredKind(const QByteArray &bytes);

    // The bands the renderer lays out: the bands themselves, or the
    // table that a grid report describes.
    QList<ReportBand> layoutBands() const;
    int indexOfBand(ReportBand::Type type) const;
    // Inserts a band where its type belongs in the band order.
    int addBand(const ReportBand &band);
};

} // namespace Rpt
