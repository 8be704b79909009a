#pragma once

#include "PreparedReport.h"
#include "ReportDesigner.h"
#include "ReportRenderer.h"
#include "ReportTemplate.h"
#include "ReportsExport.h"

#include <QHash>

class QWidget;

namespace Rpt {

class DataSet;

// A template with its bound data sets: what a caller lays out, previews or
// designs. The data sets stay the caller's.
class VELMORA_REPORTS_EXPORT Report
{
public:
    Report() = default;
    explicit Report(const ReportTemplate &layout);

    ReportTemplate &layout() { return m_layout; }
    const ReportTemplate &layout() const { return m_layout; }
    void setDataSet(const QString &name, const DataSet *dataSet);
    // What the user knows the report by, such as its module and template
    // title: the preview's title and the name proposed for its files. The
    // layout's own name serves without one.
    void setTitle(const QString &title) { m_title = title; }
    const QHash<QString, const DataSet *> &dataSets() const { return m_dataSets; }

    // Throws ReportError and keeps the current layout when the bytes are refused.
    void load(const QByteArray &bytes);
    QByteArray save() const { return m_layout.save(); }

    // Throws ReportError.
    PreparedReport prepare() const;
    // The same, with the progress window over parent; throws
    // RenderCancelled when the user stops it.
    PreparedReport prepareShowingProgress(QWidget *parent) const;
    // Lays out and shows the preview; a failure is shown as an error box.
    // False when nothing was shown, a cancelled layout among them.
    bool showPreview(QWidget *parent = nullptr) const;
    // Opens the designer modally; the layout becomes the designer's last state.
    void design(const ReportDesigner::SaveHandler &handler, QWidget *parent = nullptr);

private:
    PreparedReport render(const ReportRenderer::Progress &progress) const;

    ReportTemplate m_layout;
    QString m_title;
    QHash<QString, const DataSet *> m_dataSets;
};

} // namespace Rpt
