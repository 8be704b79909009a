#pragma once

#include <platform/connection/SqlConnection.h>
#include <platform/core/PlatformExport.h>
#include <platform/sql/StoredSelect.h>
#include <platform/values/FieldType.h>
#include <platform/values/RowPage.h>

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace Vel {

class ListCursor;

// The whole result of a stored SELECT, read straight from the backend's
// own library into compact pages as the list windows hold theirs, with the
// result's field names and types. A pick list reads every row of its view
// and shows the few on screen: a value becomes a QString or a QVariant only
// when it is shown or picked.
class VELMORA_PLATFORM_EXPORT ResultRows final : private StoredSelect::Reader
{
public:
    explicit ResultRows(SqlConnection *connection);
    ~ResultRows() override;
    ResultRows(const ResultRows &) = delete;
    ResultRows &operator=(const ResultRows &) = delete;

    // Runs sql as StoredSelect runs stored SQL (one read-only SELECT within
    // its limits), each parameter taking the value params holds under its
    // name, and reads every row. Throws DatabaseError as StoredSelect::open
    // does, and is then empty.
    void read(const QString &sql, const QVariantMap &params);
    void clear();

    bool isActive() const { return m_active; }
    int rowCount() const { return m_rows; }
    int fieldCount() const { return int(m_names.size()); }
    QStringList fieldNames() const override { return m_names; }
    QString fieldName(int field) const { return m_names.at(field); }
    FieldType fieldType(int field) const { return m_types.at(field); }
    // Without regard to case; -1 when the result has no such field.
    int fieldIndex(const QString &name) const;
    // The value as a query holds it: a number, a date or a text by the
    // field's type; NULL where the row has none or an empty text.
    QVariant value(int row, int field) const;
    // The value's text, as the database sent it.
    QString text(int row, int field) const;

private:
    bool run(const QString &statement, qint64 maxBytes) override;
    QList<FieldType> fieldTypes() const override { return m_types; }

    QPointer<SqlConnection> m_connection;
    std::unique_ptr<ListCursor> m_cursor;
    std::vector<RowPage> m_pages; // each full but the last
    QStringList m_names;
    QList<FieldType> m_types;
    QVariantMap m_params; // of the statement being read
    int m_rows = 0;
    bool m_active = false;
};

} // namespace Vel
