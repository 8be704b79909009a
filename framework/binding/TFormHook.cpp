#include "TFormHook.h"

#include <QCloseEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TFormHook::TFormHook(QWidget *form, ShortCutHandler onShortCut, CloseHandler onClose)
    : QObject(form)
    , m_form(form)
    , m_onShortCut(std::move(onShortCut))
    , m_onClose(std::move(onClose))
{
    // Keys go to the focused control, not to the form, so they are watched
    // for the whole application and kept to this form's controls.
    qApp->installEventFilter(this);
}

TFormHook::~TFormHook()
{
    qApp->removeEventFilter(this);
}

// A key that its control leaves unused travels on to the parents; it is
// seen once, where it was first delivered.
bool TFormHook::isKeyForForm(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !m_form)
        return false;
    const QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_form.data();
    return widget == target && (widget == m_form || m_form->isAncestorOf(widget));
}

bool TFormHook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isKeyForForm(watched))
        return m_onShortCut(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::Close && watched == m_form)
        m_onClose(static_cast<QCloseEvent *>(event));
    return false;
}
