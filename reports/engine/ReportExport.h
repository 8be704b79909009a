#pragma once

#include "PreparedReport.h"
#include "ReportsExport.h"

#include <QStringList>

class QPagedPaintDevice;

namespace Rpt {

// Writes laid-out pages to files. Each call throws ReportError naming the
// file when it cannot be written; formats with one file per page return
// every file written (the first page under the given name).
class VELMORA_REPORTS_EXPORT ReportExport
{
public:
    enum class Format { Pdf, Jpeg, Bmp, Svg, Excel, Html };

    static constexpr int pagesPerSheet = 10;
    static constexpr int imageDpi = 150;

    static QString suffix(Format format);
    static QString filter(Format format);   // for a file dialog
    static QString caption(Format format);  // menu text
    // Where the file dialogs of reports and templates start: the user's
    // documents folder, or home when there is none (a dialog would offer a
    // missing folder's name as the file name).
    static QString startFolder();

    static QStringList write(const PreparedReport &report, Format format, const QString &fileName);

    // Draws pages first..last on a printer or PDF writer, one sheet each.
    static void paint(const PreparedReport &report, QPagedPaintDevice *device, int first, int last);

    static void toPdf(const PreparedReport &report, const QString &fileName);
    static QStringList toImages(const PreparedReport &report, const QString &fileName, const char *format);
    static QStringList toSvg(const PreparedReport &report, const QString &fileName);
    static void toExcel(const PreparedReport &report, const QString &fileName);
    static QStringList toHtml(const PreparedReport &report, const QString &fileName);

    // page 0 is the file itself; later pages add "_2", "_3" before the suffix.
    static QString pageFileName(const QString &fileName, int page);
};

} // namespace Rpt
