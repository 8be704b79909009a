#include "ProgressWindow.h"

#include "DialogService.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace Vel {

namespace {

// Short tasks show nothing; a shown window is redrawn a few times a second.
constexpr int showAfterMs = 500;
constexpr int updateEveryMs = 100;
constexpr int scale = 1000; // QProgressDialog counts in int

} // namespace

ProgressWindow::ProgressWindow(const QString &label, QWidget *parent)
{
    if (DialogService::isScripted()) {
        m_cancelAt = DialogService::scriptedProgress(label);
        return;
    }
    m_dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, 0, parent);
    m_dialog->setWindowTitle(label);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(showAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_sinceUpdate.start();
}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::step(qint64 done, qint64 total, const QString &text)
{
    ++m_steps;
    if (m_cancelled)
        return false;
    if (!m_dialog) {
        m_cancelled = m_cancelAt >= 0 && m_steps >= m_cancelAt;
        return !m_cancelled;
    }
    if (m_sinceUpdate.elapsed() < updateEveryMs)
        return true;
    m_sinceUpdate.restart();
    if (!text.isEmpty())
        m_dialog->setLabelText(text);
    // Scaled to the dialog's range, above its minimum: the dialog appears
    // only for a value past the minimum.
    m_dialog->setMaximum(total > 0 ? scale : 0);
    m_dialog->setValue(total > 0 ? int(qBound(qint64(1), 1 + done * (scale - 1) / total, qint64(scale - 1)))
                                 : int(1 + m_steps % (scale - 1)));
    // The cancel button is heard even while the value stands still.
    if (m_dialog->isVisible())
        QCoreApplication::processEvents();
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}

} // namespace Vel
