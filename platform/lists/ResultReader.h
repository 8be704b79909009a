#pragma once

#include "ListCursor.h"
#include <platform/core/PlatformExport.h>
#include <platform/sql/StoredSelect.h>

#include <QPointer>
#include <QVariantMap>

namespace Vel {

class ResultRows;
class SqlConnection;

// Reads the whole result of a stored SELECT straight from the backend's
// own library into a compact store, under StoredSelect's checks and
// limits: for a pick list or a report, which read every row and show a few
// at a time.
class VELMORA_PLATFORM_EXPORT ResultReader final : private StoredSelect::Reader
{
public:
    explicit ResultReader(SqlConnection *connection);

    // Runs sql, each parameter taking the value params holds under its
    // name, and reads every row into rows. Throws DatabaseError as
    // StoredSelect::open does; rows are then empty.
    void read(const QString &sql, const QVariantMap &params, const StoredSelect::Limits &limits, ResultRows &rows);

private:
    bool run(const QString &statement, qint64 maxBytes) override;
    QStringList fieldNames() const override;
    QList<FieldType> fieldTypes() const override;

    QPointer<SqlConnection> m_connection;
    ListCursor m_cursor;
    // Of the read under way.
    QVariantMap m_params;
    ResultRows *m_rows = nullptr;
};

} // namespace Vel
