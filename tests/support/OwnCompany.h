#pragma once

#include <QString>

class TestDatabase;

// The own-company row "1" that every printout shows, and a second row that
// none may show. A database built before the company table was delivered
// gets a minimal one. Returns the Chinese name of row "1".
QString ensureOwnCompany(const TestDatabase &database);
