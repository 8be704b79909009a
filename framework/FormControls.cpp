/*
 * Indexes a form's named child widgets by lower-case object name, so that find() ignores case.
 */
#include "FormControls.h"

#include <QWidget>

FormControls::FormControls(const QWidget *form)
{
    if (!form)
        return;
    const QList<QWidget *> children = form->findChildren<QWidget *>();
    for (QWidget *child : children) {
        const QString key = child->objectName().toLower();
        // When names repeat or differ only in case, the first widget found keeps the key.
        if (!key.isEmpty() && !m_byName.contains(key))
            m_byName.insert(key, child);
    }
}

QWidget *FormControls::find(const QString &name) const
{
    return m_byName.value(name.toLower());
}
