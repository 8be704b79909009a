#include "TreeListButtonEdit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace Vel {

TreeListButtonEdit::TreeListButtonEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
{
    auto *button = new QToolButton(this);
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(button);
    m_edit->setFrame(false);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, &TreeListButtonEdit::buttonClicked);
}

// The grid commits and closes an editor when the editor loses the focus, but
// the focus is on the inner line edit: its loss is passed on as this
// editor's own.
bool TreeListButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        QFocusEvent focusOut(QEvent::FocusOut, static_cast<QFocusEvent *>(event)->reason());
        QCoreApplication::sendEvent(this, &focusOut);
    }
    return QWidget::eventFilter(watched, event);
}

QString TreeListButtonEdit::text() const
{
    return m_edit->text();
}

void TreeListButtonEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

} // namespace Vel
