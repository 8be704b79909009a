#pragma once

#include "VelmoraError.h"

class QSqlError;

namespace Vel {

// A statement, connection or conversion failure, carrying the database's own
// message.
class VELMORA_PLATFORM_EXPORT DatabaseError : public VelmoraError
{
public:
    using VelmoraError::VelmoraError;
    // The driver's own message of a failed statement or connection.
    explicit DatabaseError(const QSqlError &error);
    static QString textOf(const QSqlError &error);
    ~DatabaseError() override;

    // The database's own code of the failure (SQLite's result code,
    // PostgreSQL's SQLSTATE); empty when the failure is not the database's.
    QString nativeCode() const { return m_nativeCode; }

private:
    QString m_nativeCode;
};

} // namespace Vel
