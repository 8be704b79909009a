#pragma once

#include <platform/core/ModuleEntries.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace Vel {
class ClickEdit;
}

// Codes a clerk types into a form's pick edits instead of picking them.
// Leaving such an edit looks the code up as its pick would take it
// (Pickwell's LookUpDataToForm), so the name and the other fields the pick
// fills follow; a code that names no record stays as typed, and check()
// refuses it when the form saves, naming the field.
class TypedPickCodes : public QObject
{
    Q_OBJECT

public:
    // The pick edits belong to form, which owns the watcher.
    explicit TypedPickCodes(QWidget *form);

    // edit picks through the selection selectId of module moduleId.
    void watch(Vel::ClickEdit *edit, const QString &moduleId, const QString &selectId);
    // Runs pick, the pick through edit's button; a code it puts there
    // replaces what was typed.
    void pickThrough(Vel::ClickEdit *edit, const std::function<void()> &pick);
    // Looks up the typed codes not yet found; false, after telling the user
    // which field names nothing, when one is unknown.
    bool check();

private:
    struct Watched
    {
        QPointer<Vel::ClickEdit> edit;
        QString moduleId;
        QString selectId;
        bool typed = false; // typed and not yet found
    };

    void lookUpTyped(Watched &watched);
    Watched *watchedOf(const Vel::ClickEdit *edit);

    QWidget *m_form;
    QList<Watched> m_watched;
};
