/*
 * Joins a template with named data sets and runs layout, preview and designer on them. Layouts go
 * through render(), with or without a progress window.
 */
#include "Report.h"

#include "RenderCancelled.h"
#include "ReportError.h"
#include "ReportPreview.h"
#include "ReportRenderer.h"

#include <platform/windows/DialogService.h>
#include <platform/windows/ProgressWindow.h>

namespace Rpt {

Report::Report(const ReportTemplate &layout)
    : m_layout(layout)
{
}

void Report::setDataSet(const QString &name, const DataSet *dataSet)
{
    // Only the pointer is kept, so the data set must outlive its use here. A repeated name
    // replaces the earlier entry.
    m_dataSets.insert(name, dataSet);
}

void Report::load(const QByteArray &bytes)
{
    m_layout = ReportTemplate::load(bytes);
}

PreparedReport Report::prepare() const
{
    return render({});
}

PreparedReport Report::prepareShowingProgress(QWidget *parent) const
{
    Vel::ProgressWindow progress(QStringLiteral("正在生成报表"), parent);
    return render([&progress](int pages, int rowsDone, int rows) {
        // The step's result goes back to the renderer as the callback's answer.
        return progress.step(rowsDone, rows, QStringLiteral("正在生成报表，已排 %1 页").arg(pages));
    });
}

PreparedReport Report::render(const ReportRenderer::Progress &progress) const
{
    ReportRenderer renderer(m_layout);
    for (auto it = m_dataSets.cbegin(); it != m_dataSets.cend(); ++it)
        renderer.setDataSet(it.key(), it.value());
    renderer.setProgress(progress);
    return renderer.render();
}

bool Report::showPreview(QWidget *parent) const
{
    PreparedReport pages;
    try {
        pages = prepareShowingProgress(parent);
    } catch (const RenderCancelled &) {
        return false;
    } catch (const ReportError &e) {
        Vel::DialogService::error(e.message(), parent);
        return false;
    }
    ReportPreview preview(pages, parent);
    preview.setTitle(m_title.isEmpty() ? m_layout.name : m_title);
    // Page setup lays the same template and data out again.
    preview.setRelayout([this, &preview](const PageSetup &page) {
        // Works on a copy, so the new page setup doesn't reach this report's template. The
        // captured references hold because exec() below returns before preview goes away.
        Report copy = *this;
        copy.m_layout.page = page;
        return copy.prepareShowingProgress(&preview);
    });
    Vel::DialogService::exec(&preview);
    return true;
}

void Report::design(const ReportDesigner::SaveHandler &handler, QWidget *parent)
{
    ReportDesigner designer(m_layout, m_dataSets, parent);
    // The handler stores this report, so it holds what the designer shows.
    designer.setSaveHandler([this, &designer, &handler](QString &name, bool saveAs, bool &saved) {
        m_layout = designer.report();
        m_layout.name = name;
        if (handler)
            handler(name, saveAs, saved);
    });
    Vel::DialogService::exec(&designer);
    // Takes over the designer's state however it was closed, even if nothing was saved.
    m_layout = designer.report();
}

} // namespace Rpt
