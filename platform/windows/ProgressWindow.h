#pragma once

#include <platform/core/PlatformExport.h>

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace Vel {

// The progress of a long task on the GUI thread, with a "取消" button. It
// appears only when the task lasts, keeps the rest of the program from
// input meanwhile, and lets the user stop the task at the next step.
// Scripted (DialogService), nothing is shown and a queued cancel stops the
// task at a given step.
class VELMORA_PLATFORM_EXPORT ProgressWindow
{
public:
    explicit ProgressWindow(const QString &label, QWidget *parent = nullptr);
    ~ProgressWindow();

    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    // Done out of total (total 0: not known) and what is going on; false
    // once the user has cancelled. Cheap enough to call at every step.
    bool step(qint64 done, qint64 total, const QString &text = {});
    bool cancelled() const { return m_cancelled; }

private:
    std::unique_ptr<QProgressDialog> m_dialog; // null when scripted
    QElapsedTimer m_sinceUpdate;
    qint64 m_steps = 0;
    int m_cancelAt = -1;
    bool m_cancelled = false;
};

} // namespace Vel
