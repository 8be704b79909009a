/*
 * Reads and sets a control's text, trying known classes first and a "text" property last. Both
 * directions test combo box, plain text edit and rich text edit in the same order, so a control is
 * treated alike either way.
 */
#include "ControlText.h"

#include <QComboBox>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

QMetaProperty textProperty(const QObject *control)
{
    const QMetaObject *meta = control->metaObject();
    const int index = meta->indexOfProperty("text");
    if (index < 0)
        return {};
    const QMetaProperty property = meta->property(index);
    // A "text" property of another type counts as none; the invalid property returned instead is
    // neither readable nor writable, which is all the callers test.
    return property.metaType().id() == QMetaType::QString ? property : QMetaProperty();
}

} // namespace

std::optional<QString> ControlText::read(const QObject *control)
{
    if (!control || !control->isWidgetType())
        return std::nullopt;
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(control))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<const QTextEdit *>(control))
        return edit->toPlainText();
    const QMetaProperty property = textProperty(control);
    if (!property.isReadable())
        return std::nullopt;
    return property.read(control).toString();
}

bool ControlText::write(QObject *control, const QString &text)
{
    if (!control || !control->isWidgetType())
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // A combo that is not editable changes only when an item has this text; the result is true
        // either way.
        combo->setCurrentText(text);
        return true;
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(control)) {
        edit->setPlainText(text);
        return true;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(control)) {
        edit->setPlainText(text);
        return true;
    }
    const QMetaProperty property = textProperty(control);
    return property.isWritable() && property.write(control, text);
}
