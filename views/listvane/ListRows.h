#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QSqlQuery;

// The rows of a listing as text, held compactly: each row's values in one
// string with their offsets beside it, so 100,000 rows of a wide table cost
// little more than their text.
class ListRows
{
public:
    // Reads every row of the cursor; throws Vel::DatabaseError.
    void load(QSqlQuery &cursor);
    void clear();

    int count() const { return int(m_text.size()); }
    // Case-blind; -1 when the result has no such field.
    int fieldIndex(const QString &name) const;
    // Every value of the field is a number (or NULL).
    bool isNumeric(int field) const { return m_numeric.at(field); }
    bool isNull(int row, int field) const { return m_null[std::size_t(row) * m_fields.size() + field]; }
    QStringView text(int row, int field) const;

private:
    QStringList m_fields;
    std::vector<bool> m_numeric;
    std::vector<QString> m_text;
    std::vector<quint32> m_offsets; // per row: start of each field, then the end
    std::vector<bool> m_null;
};
