#pragma once

#include "VelmoraError.h"

class QSqlError;

namespace Vel {

// A statement, connection or conversion failure, carrying the database's own
// message.
class VELMORA_PLATFORM_EXPORT DatabaseError : public VelmoraError
{
public:
    // The program's own message (Chinese, fit to show as it stands).
    using VelmoraError::VelmoraError;
    // The driver's own message of a failed statement or connection.
    explicit DatabaseError(const QSqlError &error);
    static QString textOf(const QSqlError &error);
    ~DatabaseError() override;

    // True when the database or its driver refused: message() is then the
    // server's own text, and nativeCode() its code (PostgreSQL's SQLSTATE,
    // SQLite's extended result code), empty when the link itself failed.
    bool fromServer() const { return m_fromServer; }
    QString nativeCode() const { return m_nativeCode; }

private:
    bool m_fromServer = false;
    QString m_nativeCode;
};

} // namespace Vel
