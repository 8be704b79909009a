/*
 * Runs the category dialog and copies the chosen id into the line edit; a std::exception raised on
 * the way is shown here and does not reach the caller.
 */
#include "Kindchooser.h"

#include "TKindFrm.h"

#include <framework/data/TDMObj.h>

#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <QLineEdit>

void Select(QLineEdit *sender, const QString &, const QString &categoryTable)
{
    if (!sender)
        return;
    try {
        // The dialog's own connection, closed when the choice is made.
        TDMObj dataModule(nullptr);
        // Declared after the data module and so destroyed before it, while the connection it was
        // given still exists.
        TKindFrm dialog(dataModule.ADOConnection, categoryTable, sender->window());
        if (Vel::DialogService::exec(&dialog) == QDialog::Accepted && !dialog.chosenId().isEmpty())
            sender->setText(dialog.chosenId());
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
}
