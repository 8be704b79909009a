#pragma once

#include "PageSetup.h"
#include "ReportsExport.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRectF>

namespace Rpt {

// How a text is written; shared by the items that look alike.
struct VELMORA_REPORTS_EXPORT TextStyle
{
    QString family;
    double size = 10;
    bool bold = false;
    bool italic = false;
    int alignment = 0;
    bool wordWrap = true;

    QFont font() const;
    // The family of objects that name none. WenQuanYi Micro Hei has no
    // radical code points sharing ideograph glyphs, so text copied from a
    // PDF reads back as the characters that were printed.
    static QString defaultFamily();
    bool operator==(const TextStyle &other) const = default;
};

// One drawn thing of a laid-out page, in millimetres from the page's corner.
struct VELMORA_REPORTS_EXPORT PageItem
{
    enum class Type : quint8 { Text, RichText, Line, Frame, CheckBox, Picture, Chart };
    Type type = Type::Text;
    quint8 frame = 0;   // ReportObject::Side flags
    bool checked = false;
    quint16 style = 0;  // index into PreparedReport::styles
    float frameWidth = 0.2f;
    QRectF rect;
    QString text;       // Text, RichText (HTML)
    QByteArray data;    // Picture bytes; Chart: JSON of kind, labels and values
};

struct VELMORA_REPORTS_EXPORT Page
{
    QList<PageItem> items;
};

// The pages of a report as laid out: what the preview shows, the printer
// prints and every export writes. Can be saved and loaded again without the
// template or the data.
class VELMORA_REPORTS_EXPORT PreparedReport
{
public:
    static constexpr qsizetype maxBytes = 256 * 1024 * 1024;

    PageSetup page;
    QList<TextStyle> styles;
    QList<Page> pages;

    quint16 styleIndex(const TextStyle &style);

    QByteArray save() const;
    // Throws ReportError for a file that is not a prepared report.
    static PreparedReport load(const QByteArray &bytes);
};

} // namespace Rpt
