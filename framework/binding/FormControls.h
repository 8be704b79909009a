// framework/binding: a form's controls by name: values to and from the database, typed pick codes, keys and focus.
#pragma once

#include <QHash>
#include <QString>

class QWidget;

// The controls of a form by name, without regard to letter case, its
// descendants included (forms built from .ui files nest their controls in
// group boxes and tab pages). Where two controls share a name, the first in
// the form's child order wins.
class FormControls
{
public:
    explicit FormControls(const QWidget *form);

    // Null when the form has no control of that name.
    QWidget *find(const QString &name) const;

    // The caption a field of form shows: its label's text, else its name.
    static QString captionOf(const QWidget *form, const QWidget *field);

private:
    QHash<QString, QWidget *> m_byName;
};
