/*
 * Tracks, for each watched edit, whether its text was typed and is not yet confirmed. User edits
 * set the typed flag, and leaving the field or calling check() runs the look-up that may clear it.
 * check() stops at the first code still unknown, so the user is told of one field at a time.
 */
#include "TypedPickCodes.h"

#include "FormControls.h"

#include <platform/system/LibraryLoader.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

using Vel::Entries::CodeLookup;

TypedPickCodes::TypedPickCodes(QWidget *form)
    : QObject(form)
    , m_form(form)
{
}

void TypedPickCodes::watch(Vel::ClickEdit *edit, const QString &moduleId, const QString &selectId)
{
    // The entry must exist before the connections, which use watchedOf(edit) without a null test.
    // They search again each time because a later append can move the entries.
    m_watched.append({edit, moduleId, selectId});
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { watchedOf(edit)->typed = true; });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        Vel::Application::reported([&] { lookUpTyped(*watchedOf(edit)); });
    });
}

void TypedPickCodes::pickThrough(Vel::ClickEdit *edit, const std::function<void()> &pick)
{
    const QString before = edit->text();
    pick();
    Watched *watched = watchedOf(edit);
    // A cancelled pick leaves the text unchanged, so a typed code stays due for its look-up.
    if (watched && edit->text() != before)
        watched->typed = false;
}

bool TypedPickCodes::check()
{
    for (Watched &watched : m_watched) {
        lookUpTyped(watched);
        if (!watched.typed || !watched.edit)
            continue;
        watched.edit->setFocus();
        Vel::DialogService::information(QStringLiteral("%1“%2”不存在，请重新输入或按按钮选取。")
                                            .arg(FormControls::captionOf(m_form, watched.edit), watched.edit->text()),
                                        m_form);
        return false;
    }
    return true;
}

// Pickwell is loaded for the look-up and stays, as for its picks.
void TypedPickCodes::lookUpTyped(Watched &watched)
{
    if (!watched.typed || !watched.edit)
        return;
    Vel::LibraryLoader pickwell(QStringLiteral("Pickwell"));
    const auto lookUp = pickwell.entry<Vel::Entries::LookUpDataToForm>("LookUpDataToForm");
    // Without the library nothing can be checked: the code is taken as typed.
    if (lookUp)
        pickwell.keepLoaded();
    // Only Unknown keeps the flag set; after any other answer the code is not looked up again
    // until it is edited.
    watched.typed = lookUp
        && lookUp(watched.moduleId, m_form, watched.selectId, watched.edit->objectName()) == CodeLookup::Unknown;
}

TypedPickCodes::Watched *TypedPickCodes::watchedOf(const Vel::ClickEdit *edit)
{
    for (Watched &watched : m_watched) {
        if (watched.edit == edit)
            return &watched;
    }
    return nullptr;
}
