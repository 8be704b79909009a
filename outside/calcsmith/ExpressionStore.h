#pragma once

#include <QStringList>

namespace Vel {
class SqlConnection;
}

// The formula groups of s_Expression. A group is written back whole, in one
// transaction, with its formulas numbered 1, 2, 3 ... in list order.
class ExpressionStore
{
public:
    explicit ExpressionStore(Vel::SqlConnection *connection);

    QStringList groups() const;
    QStringList formulas(const QString &group) const;

    // Replaces the group's formulas by after, provided the stored ones are
    // still before; false (and nothing written) when someone changed them
    // meanwhile. Throws Vel::VelmoraError with the refusal when the user's
    // right on the formula editor is short of "完全", Vel::DatabaseError
    // when the database fails.
    bool replace(const QString &group, const QStringList &before, const QStringList &after);

private:
    Vel::SqlConnection *m_connection;
};
