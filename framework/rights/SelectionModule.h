#pragma once

#include <QString>

namespace Vel {
class SqlConnection;
}

// The module whose records a selection view lists, as the rights know it.
// The selection tables name no module, so it comes from the view's
// statement: the first table it reads that the module registry names as a
// module's list or save table, a database view standing for the tables of
// its own statement (the product list reads v_materiel, the quotation
// lines v_wx_quotesub). The common-value list serves the pick edits of
// every form and belongs to no module.
class SelectionModule
{
public:
    static const QString commonValues;

    // Empty for a view of no module. Throws Vel::DatabaseError.
    static QString of(Vel::SqlConnection &connection, const QString &selectId);
    // Whose full right a change of the view's column layout, which every
    // user sees, takes: the view's module, else the column dictionary's.
    static QString ofLayout(Vel::SqlConnection &connection, const QString &selectId);
};
