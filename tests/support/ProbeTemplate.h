#pragma once

#include <reports/engine/ReportTemplate.h>

// A banded template whose master band prints one line of text, e.g. a field
// of each data set, so a test can see what the report window bound.
inline QByteArray probeTemplate(const QString &line)
{
    Rpt::ReportTemplate t = Rpt::ReportTemplate::newBanded();
    Rpt::ReportObject o;
    o.rect = QRectF(0, 0, 180, 8);
    o.text = line;
    t.bands[1].objects << o;
    return t.save();
}

// A template of one master-data band over Master that prints text in each of
// its objects, about forty rows to a page.
inline Rpt::ReportTemplate masterBandTemplate(const QString &text, int objects = 1)
{
    Rpt::ReportTemplate t = Rpt::ReportTemplate::newBanded();
    t.bands.clear();
    Rpt::ReportObject o;
    o.rect = QRectF(0, 0, 150, 6);
    o.text = text;
    Rpt::ReportBand b;
    b.type = Rpt::ReportBand::Type::MasterData;
    b.height = 6;
    b.dataSet = QStringLiteral("Master");
    b.objects = QList<Rpt::ReportObject>(objects, o);
    t.addBand(b);
    return t;
}
