#pragma once

#include <QString>

// Routines shared by the record plug-ins. Those that touch the database work
// on the module's current data module (DMObj) and its query q_tmp, and throw
// Vel::DatabaseError when there is none or a statement fails.
namespace KV_FunLib {

// Keeps only '-', '.' and the digits of text, so "1,234.50" is 1234.5 and
// " 12 kg" is 12; nothing left gives 0. A remainder that is still no number
// ("-", "1.2.3") throws Vel::DatabaseError.
double StrToFloatLoose(const QString &text);

// The right level ("禁用", "只读", "完全") of the logged-in user for a module;
// empty when there is no row. The user always comes from the session, never
// from the argument, which callers pass for the record only.
QString GetUserRight(const QString &userId, const QString &moduleId);

// The logged-in user of the session; "defalt" when nobody is logged in.
QString GetCurrentUserID();

// The id of the module that lists mainTableName; empty when none does.
QString GetModuleID(const QString &mainTableName);

// Moves the main window's current MDI child to the top left and sizes it to
// the MDI area less 5 pixels each way.
void FitActiveMDIChild();

// Opens a master-data record in its edit form, modally, through Rosterkeep;
// does nothing when Rosterkeep has no kind for the table. Defined in its own
// unit: a deliverable that calls it links Rosterkeep.
void OpenMasterRecord(const QString &tableName, const QString &id);

} // namespace KV_FunLib
