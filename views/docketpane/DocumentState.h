#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

namespace Vel {
class SqlConnection;
}

// The review state of the documents of one list: read and written in the
// table the module registry names for saving the list's documents, each
// write with its log row in one transaction.
class DocumentState
{
public:
    static const QString Submitted; // "送审"
    static const QString Approved;  // "审核通过"
    static const QString Archived;  // "归档"

    // Throws Vel::DatabaseError when the registry names no save table for
    // the list or the database has no such table.
    DocumentState(Vel::SqlConnection *connection, const QString &listTable);

    // The stored state of a document; false when there is no such document.
    bool read(const QString &id, QString *state);
    // Sets the state of a document unless its stored state is one of
    // refused. False, with nothing written, when the document is gone or
    // its state is refused. Throws Vel::VelmoraError when the user may not
    // archive or submit the list's documents.
    bool write(const QString &id, const QString &state, const QStringList &refused = {});

private:
    QPointer<Vel::SqlConnection> m_connection;
    QString m_moduleId;
    QString m_saveTableName;
    QString m_saveTable; // checked and quoted
};
