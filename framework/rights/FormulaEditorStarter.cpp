/*
 * Asks the rights gate first, then hands calcsmith a login ticket through an environment variable
 * of the new process.
 */
#include "FormulaEditorStarter.h"

#include "LoginTicket.h"
#include "RightsGate.h"

#include <platform/core/Session.h>
#include <platform/system/ProgramStarter.h>
#include <platform/windows/Application.h>

void FormulaEditorStarter::start(Vel::SqlConnection &connection, QWidget *parent)
{
    Vel::Application::reported([&] {
        if (!RightsGate(connection).mayDo(RightsGate::formulaEditor, RightsGate::Action::Open, parent))
            return;
        // Without a login the editor asks for one itself.
        const QString userId = Vel::Session::instance().userId();
        const QString ticket = userId.isEmpty() ? QString() : LoginTicket::issue(connection, userId);
        Vel::ProgramStarter::Variables variables;
        if (!ticket.isEmpty())
            variables.insert(QString::fromLatin1(LoginTicket::variable), ticket);
        // A false return would leave the ticket's row in s_LoginTicket until an issue() after its
        // 120 seconds clears it; redeeming deletes it at once.
        if (!Vel::ProgramStarter::startBeside(QStringLiteral("calcsmith"), {}, variables) && !ticket.isEmpty())
            LoginTicket::redeem(connection, ticket); // nobody is going to use it
    });
}
