/*
 * Joins a frameless line edit and a button into one editor widget, passing the text through and
 * the button's click on as buttonClicked.
 */
#include "TreeListButtonEdit.h"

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
    // The button takes no focus, since an item view's delegate closes an editor that loses it.
    button->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(button);
    m_edit->setFrame(false);
    setFocusProxy(m_edit);
    connect(button, &QToolButton::clicked, this, &TreeListButtonEdit::buttonClicked);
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
