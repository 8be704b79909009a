/*
 * Shows a laid-out report page by page, with zoom, search, printing, export and saving. The dialog
 * owns the report in m_report and the page view works on a pointer to it, so whatever replaces the
 * report (opening a file, a new page setup) must call showReport() afterwards. All page changes
 * run through setCurrentPage(), which keeps view, spin box and status text in step. Pages count
 * from 0 inside and from 1 wherever the user sees them.
 */
#include "ReportPreview.h"

#include "PageSetupDialog.h"
#include "RenderCancelled.h"
#include "ReportError.h"
#include "ui_ReportPreview.h"

#include <platform/windows/DialogService.h>

#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollBar>
#include <QUrl>

namespace Rpt {

namespace {

const QString preparedSuffix = QStringLiteral("vrp");
const QString preparedFilter = QStringLiteral("报表文件 (*.vrp)");
// Marks the "page width" entry among the zoom factors; real factors are positive, so it cannot be
// mistaken for one.
constexpr double fitWidth = -1;

} // namespace

ReportPreview::ReportPreview(const PreparedReport &report, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ReportPreview>())
    , m_report(report)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    for (int percent : {50, 75, 100, 125, 150, 200})
        ui->zoomCombo->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    ui->zoomCombo->addItem(QStringLiteral("页宽"), fitWidth);
    // Entry 2 is 100%. It is chosen before the signals are connected, so applyZoom() first runs
    // from showReport() at the end, when everything is set up.
    ui->zoomCombo->setCurrentIndex(2);

    auto *exports = new QMenu(this);
    // Walks the enum from 0 to Html, so Html has to remain the last format for the menu to be
    // complete.
    for (int f = 0; f <= int(ReportExport::Format::Html); ++f) {
        const auto format = ReportExport::Format(f);
        exports->addAction(ReportExport::caption(format), this, [this, format] { exportTo(format); });
    }
    ui->exportButton->setMenu(exports);
    // Stays off until setRelayout() supplies a function that can lay the report out again.
    ui->pageSetupButton->setEnabled(false);

    connect(ui->firstButton, &QToolButton::clicked, this, [this] { setCurrentPage(0); });
    connect(ui->previousButton, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() - 1); });
    connect(ui->nextButton, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() + 1); });
    connect(ui->lastButton, &QToolButton::clicked, this, [this] { setCurrentPage(int(m_report.pages.size()) - 1); });
    connect(ui->pageSpin, &QSpinBox::valueChanged, this, [this](int page) { setCurrentPage(page - 1); });
    connect(ui->zoomCombo, &QComboBox::currentIndexChanged, this, &ReportPreview::applyZoom);
    connect(ui->findButton, &QToolButton::clicked, this, [this] {
        if (!ui->findEdit->text().isEmpty() && !find(ui->findEdit->text()))
            Vel::DialogService::information(QStringLiteral("没有找到“%1”。").arg(ui->findEdit->text()), this);
    });
    // Enter goes through the button, so both ways of searching give the same message when nothing
    // is found.
    connect(ui->findEdit, &QLineEdit::returnPressed, ui->findButton, &QToolButton::click);
    connect(ui->pageSetupButton, &QToolButton::clicked, this, &ReportPreview::changePageSetup);
    connect(ui->printButton, &QToolButton::clicked, this, &ReportPreview::print);
    connect(ui->saveButton, &QToolButton::clicked, this, &ReportPreview::saveReport);
    connect(ui->openButton, &QToolButton::clicked, this, &ReportPreview::openReport);
    connect(ui->closeButton, &QToolButton::clicked, this, &QDialog::accept);
    showReport();
}

ReportPreview::~ReportPreview() = default;

// An empty function is allowed and turns the page setup button off again.
void ReportPreview::setRelayout(Relayout relayout)
{
    m_relayout = std::move(relayout);
    ui->pageSetupButton->setEnabled(bool(m_relayout));
}

void ReportPreview::setTitle(const QString &title)
{
    m_title = title;
    setWindowTitle(title.isEmpty() ? QStringLiteral("报表预览") : QStringLiteral("报表预览 - ") + title);
}

void ReportPreview::showReport()
{
    const int pages = int(m_report.pages.size());
    // The view gets the address of the member, which stays the same when a new report is assigned
    // to it; this call tells the view that the contents changed.
    ui->pageView->setReport(&m_report);
    ui->pageSpin->setMaximum(qMax(1, pages));
    ui->pageCountLabel->setText(QStringLiteral("/ %1").arg(pages));
    // The last hit was a position in the earlier report, so searching starts over before the first
    // item.
    m_foundPage = 0;
    m_foundItem = -1;
    applyZoom();
    setCurrentPage(0);
}

int ReportPreview::currentPage() const
{
    return ui->pageView->page();
}

void ReportPreview::setCurrentPage(int page)
{
    // Clamped, so the buttons can ask for one page too few or too many. Without any pages the
    // result is 0.
    page = qBound(0, page, qMax(0, int(m_report.pages.size()) - 1));
    if (page != ui->pageView->page())
        ui->pageView->setPage(page);
    // Setting the spin box would otherwise emit valueChanged and call this method again.
    const QSignalBlocker block(ui->pageSpin);
    ui->pageSpin->setValue(page + 1);
    ui->statusLabel->setText(QStringLiteral("第 %1 页，共 %2 页").arg(page + 1).arg(m_report.pages.size()));
}

void ReportPreview::setZoom(double zoom)
{
    ui->pageView->setZoom(zoom);
}

void ReportPreview::applyZoom()
{
    const double zoom = ui->zoomCombo->currentData().toDouble();
    // Leaves room for the vertical scroll bar, so that a page fitted to the width is not partly
    // covered once the bar appears.
    const int width = ui->scrollArea->viewport()->width() - ui->scrollArea->verticalScrollBar()->sizeHint().width();
    setZoom(zoom == fitWidth ? ui->pageView->zoomForWidth(width) : zoom);
}

bool ReportPreview::find(const QString &text)
{
    // Search forwards from the item after the last hit, wrapping once.
    const int pages = int(m_report.pages.size());
    int page = m_foundPage, item = m_foundItem + 1;
    // Runs once more than there are pages, because the starting page is visited twice: first after
    // the last hit, finally from its beginning. With 3 pages and a hit at page 1, item 4, the
    // order is page 1 from item 5, page 2, page 0, then page 1 from item 0. A sole match is
    // therefore found again.
    for (int step = 0; step <= pages; ++step) {
        // qMax() avoids a division by zero in a report without pages, and value() then gives an
        // empty page instead of failing.
        const QList<PageItem> &items = m_report.pages.value((page) % qMax(1, pages)).items;
        for (; item < items.size(); ++item)
            if (items.at(item).text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page % pages;
                m_foundItem = item;
                setCurrentPage(m_foundPage);
                ui->pageView->setMarkedItem(item);
                return true;
            }
        page = (page + 1) % qMax(1, pages);
        item = 0;
    }
    // The mark of an earlier hit would pass for this one; the next find
    // starts on the page shown.
    ui->pageView->setMarkedItem(-1);
    m_foundPage = currentPage();
    m_foundItem = -1;
    return false;
}

void ReportPreview::fail(const QString &message)
{
    Vel::DialogService::error(message, this);
}

// Returns false both when the user cancels, which shows nothing, and when writing fails, which
// shows the message.
bool ReportPreview::exportTo(ReportExport::Format format)
{
    const QString file = Vel::DialogService::saveFileName(ReportExport::caption(format), ReportExport::startFolder(),
                                                          ReportExport::filter(format), ReportExport::suffix(format), this,
                                                          m_title);
    if (file.isEmpty())
        return false;
    try {
        ReportExport::write(m_report, format, file);
    } catch (const ReportError &e) {
        fail(e.message());
        return false;
    }
    // The workbook is opened for the user, as the export menu promises;
    // a scripted run shows nothing.
    if (format == ReportExport::Format::Excel && !Vel::DialogService::isScripted())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    return true;
}

bool ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_report.page.pageLayout());
    // Printer and dialog count pages from 1, while paint() counts from 0.
    printer.setFromTo(1, int(m_report.pages.size()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, int(m_report.pages.size()));
    if (Vel::DialogService::exec(&dialog) != QDialog::Accepted)
        return false;
    // The dialog leaves no range (0 to 0) when all pages are to be printed.
    const bool all = printer.printRange() != QPrinter::PageRange || printer.fromPage() < 1;
    // Pages 2 to 3 in the dialog become 1 to 2 here. An end beyond the report needs no check,
    // since paint() cuts the range.
    const int first = all ? 0 : printer.fromPage() - 1;
    const int last = all ? int(m_report.pages.size()) - 1 : printer.toPage() - 1;
    try {
        ReportExport::paint(m_report, &printer, first, last);
    } catch (const ReportError &e) {
        fail(e.message());
        return false;
    }
    return true;
}

bool ReportPreview::saveReport()
{
    const QString file = Vel::DialogService::saveFileName(QStringLiteral("保存报表"), ReportExport::startFolder(), preparedFilter,
                                                          preparedSuffix, this, m_title);
    if (file.isEmpty())
        return false;
    QSaveFile out(file);
    // The steps run in order and stop at the first failure. Without a successful commit()
    // QSaveFile leaves an existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(m_report.save()) < 0 || !out.commit()) {
        fail(QStringLiteral("无法写入文件“%1”：%2").arg(file, out.errorString()));
        return false;
    }
    return true;
}

bool ReportPreview::openReport()
{
    const QString file = Vel::DialogService::openFileName(QStringLiteral("打开报表"), ReportExport::startFolder(), preparedFilter, this);
    if (file.isEmpty())
        return false;
    QFile in(file);
    // Tested before reading, because the whole file is loaded into memory. A missing file has size
    // 0, passes here and is reported by open() below.
    if (in.size() > PreparedReport::maxBytes) {
        fail(QStringLiteral("报表文件“%1”过大").arg(file));
        return false;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("无法读取文件“%1”：%2").arg(file, in.errorString()));
        return false;
    }
    try {
        // If load() throws, the assignment does not happen and the report shown before stays.
        m_report = PreparedReport::load(in.readAll());
    } catch (const ReportError &e) {
        fail(QStringLiteral("无法打开“%1”：%2").arg(file, e.message()));
        return false;
    }
    // A loaded report has no template to lay out again.
    setRelayout({});
    showReport();
    return true;
}

void ReportPreview::changePageSetup()
{
    if (!m_relayout)
        return;
    PageSetupDialog dialog(m_report.page, this);
    if (Vel::DialogService::exec(&dialog) != QDialog::Accepted)
        return;
    try {
        // The new layout replaces the report only when it is complete; after an exception the old
        // one is still there and showReport() is not needed.
        m_report = m_relayout(dialog.pageSetup());
    } catch (const RenderCancelled &) {
        return; // the pages shown stay
    } catch (const ReportError &e) {
        fail(e.message());
        return;
    }
    // Goes back to the first page and drops the search position, as the new layout may have other
    // pages.
    showReport();
}

} // namespace Rpt
