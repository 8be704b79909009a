#pragma once

#include <framework/FormControls.h>

#include <platform/DialogService.h>
#include <platform/TreeList.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

// Small probes shared by the record form tests.
namespace FormTest {

// The texts of every message and dialog shown since the last call.
inline QStringList shownTexts()
{
    QStringList texts;
    for (const Vel::DialogService::Shown &shown : Vel::DialogService::takeShown())
        texts << shown.text;
    return texts;
}

inline QLineEdit *edit(QWidget *form, const QString &name)
{
    return qobject_cast<QLineEdit *>(FormControls(form).find(name));
}

inline QString text(QWidget *form, const QString &name)
{
    QLineEdit *control = edit(form, name);
    return control ? control->text() : QStringLiteral("<no edit %1>").arg(name);
}

inline Vel::TreeList *grid(QWidget *form, const QString &name)
{
    return form->findChild<Vel::TreeList *>(name);
}

// Runs the grid's pop-up item; false when the menu has no such item.
inline bool triggerMenu(Vel::TreeList *grid, const QString &caption)
{
    for (QAction *action : grid->popupMenu()->actions()) {
        if (action->text() == caption) {
            action->trigger();
            return true;
        }
    }
    return false;
}

} // namespace FormTest
