/*
 * Indexes a form's descendants once by lower-cased object name, so controls added or renamed later
 * are not found under their new names.
 */
#include "FormControls.h"

#include <QLabel>
#include <QWidget>

FormControls::FormControls(const QWidget *form)
{
    if (!form)
        return;
    const QList<QWidget *> children = form->findChildren<QWidget *>();
    for (QWidget *child : children) {
        const QString key = child->objectName().toLower();
        // insert would replace an earlier entry, so this test is what lets the first control win.
        if (!key.isEmpty() && !m_byName.contains(key))
            m_byName.insert(key, child);
    }
}

QWidget *FormControls::find(const QString &name) const
{
    return m_byName.value(name.toLower());
}

QString FormControls::captionOf(const QWidget *form, const QWidget *field)
{
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label->text().remove(u'&').trimmed();
    }
    return field->objectName();
}
