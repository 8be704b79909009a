// framework/rights: who may do what: the rights gate, a pick view's module, the formula editor's login ticket.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Vel {
class SqlConnection;
}

// The one answer to "may the logged-in user do this to this module". Every
// door that opens a window asks it, and so does every place that writes: the
// record object's save and delete, a list's archive and submit, the report
// centre's template writes.
//
// A module is named by its id, by the table it lists or by the table it
// saves into (as the menu, the lists and the record objects know it). A user
// without a row for a module has the full right. An error while reading a
// right counts as "禁用".
class RightsGate
{
public:
    enum class Level { Full, ReadOnly, Disabled };
    // Open a window of the module; change (save, new, copy) a record; delete
    // one; archive or submit a document; design, save or delete a template.
    enum class Action { Open, Change, Delete, Archive, Design };

    struct Right
    {
        Level level = Level::Full;
        QString error; // why reading failed; the level is then Disabled
    };

    // Modules that are no table: their menu commands' names.
    static const QString formulaEditor;
    static const QString priceSearch;
    static const QString reportCentre;
    static const QString numberingRules;
    static const QString columnDictionary;

    // Reads through connection, which must outlive the gate.
    explicit RightsGate(Vel::SqlConnection &connection);

    Right rightOn(const QString &module) const;
    static bool permits(Level level, Action action);
    // Asked quietly, to enable a command.
    bool allows(const QString &module, Action action) const;
    // True when allowed; otherwise the user is told why and it is false.
    bool mayDo(const QString &module, Action action, QWidget *parent = nullptr) const;
    // The same with the right already read.
    bool mayDo(const QString &module, Action action, const Right &right, QWidget *parent = nullptr) const;
    // Where a write is carried out: throws Vel::VelmoraError with the
    // refusal when the action is not allowed.
    void require(const QString &module, Action action) const;
    // The refusal as the user reads it.
    QString refusal(const QString &module, const Right &right) const;

    // Module ids and list tables (lower case) that userId may not open.
    // Throws Vel::DatabaseError when the rights cannot be read.
    static QStringList disabledModules(Vel::SqlConnection &connection, const QString &userId);

private:
    QString moduleName(const QString &module) const;

    Vel::SqlConnection &m_connection;
};
