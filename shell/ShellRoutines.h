#pragma once

#include <QString>

// The program's own routines for open windows and user details.

// Brings the first child window (in the order they were opened) whose caption
// is exactly the given text to the front; false when there is none.
bool ShowFormIfOpen(const QString &caption);

// b_name and b_company of a user, on the program's data module; empty when
// there is no such user. Database errors reach the caller.
QString LookupUserName(const QString &userId);
QString LookupUserCompany(const QString &userId);
