#pragma once

class QWidget;

namespace Vel {
class SqlConnection;
}

// Starts the formula editor Calcsmith for the logged-in user, from the menu
// and from Ctrl+G in a form: a user whose right on it is "禁用" is told so
// instead; everyone else's editor gets a login ticket, so it works for that
// user, with that user's right, and no one else's.
class FormulaEditorStarter
{
public:
    // A missing editor is no error; a failure is shown to the user.
    static void start(Vel::SqlConnection &connection, QWidget *parent = nullptr);
};
