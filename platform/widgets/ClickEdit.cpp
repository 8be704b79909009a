/*
 * Keeps a square button inside the right edge of a line edit and relays its clicks as a signal.
 */
#include "ClickEdit.h"

#include <QStyle>
#include <QToolButton>

namespace Vel {

ClickEdit::ClickEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setText(QStringLiteral("…"));
    m_button->setCursor(Qt::ArrowCursor);
    // A click leaves the focus in the edit, so it causes no focus-out there.
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, &ClickEdit::buttonClicked);
}

ClickEdit::~ClickEdit() = default;

void ClickEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int side = height() - 2 * frame;
    m_button->setGeometry(width() - frame - side, frame, side, side);
    // Keeps long text from running beneath the button.
    setTextMargins(0, 0, side, 0);
}

} // namespace Vel
