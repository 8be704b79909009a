#pragma once

#include "ReportsExport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QRectF>
#include <QString>

namespace Rpt {

// One object of a band. Geometry is in millimetres relative to the band.
struct VELMORA_REPORTS_EXPORT ReportObject
{
    enum class Type { Text, RichText, ChineseMoney, CheckBox, Chart, Line, Frame, Picture };
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8, AllSides = 15 };
    enum class ChartKind { Bar, Pie, Line };

    Type type = Type::Text;
    QString name;
    QRectF rect;           // mm
    // Text: literal text with [expression] parts; RichText: HTML with
    // [expression] parts; ChineseMoney, CheckBox: one expression; Picture:
    // an expression giving image bytes (empty: the embedded picture);
    // Chart: the value expression.
    QString text;
    QString format;        // number or date format applied to [..] results
    QString fontFamily;
    double fontSize = 10;  // points
    bool bold = false;
    bool italic = false;
    int alignment = 0x1 | 0x80; // Qt::AlignLeft | Qt::AlignVCenter
    bool wordWrap = true;
    int frame = 0;         // Side flags
    double frameWidth = 0.2; // mm
    QByteArray picture;    // embedded image (PNG/JPEG bytes)
    // Chart
    ChartKind chartKind = ChartKind::Bar;
    QString chartDataSet;
    QString chartLabel;    // category expression

    static QString typeName(Type type);
    static bool typeFromName(const QString &name, Type *type);

    QJsonObject toJson() const;
    // Throws ReportError on a value of the wrong kind or out of range.
    static ReportObject fromJson(const QJsonObject &json);
};

} // namespace Rpt
