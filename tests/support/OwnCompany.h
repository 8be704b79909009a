#pragma once

#include <QString>

class TestDatabase;

// The own-company row "1" that every printout shows (the demo data deliver
// it), and a second row that none may show. Returns the Chinese name of
// row "1".
QString ensureOwnCompany(const TestDatabase &database);
