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
