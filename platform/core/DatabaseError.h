#pragma once

#include "VelmoraError.h"

class QSqlError;

namespace Vel {

// A statement, connection or conversion failure. Its message is for the
// user as it stands: Chinese, saying what happened and what to do. A failure
// the database or its driver reported is worded from its code; the driver's
// own text (English, or SQL) goes to the program's log for the
// administrator and is kept in serverText(), never shown.
class VELMORA_PLATFORM_EXPORT DatabaseError : public VelmoraError
{
public:
    // The program's own message.
    using VelmoraError::VelmoraError;
    // A failure the driver reported.
    explicit DatabaseError(const QSqlError &error);
    // The same from a client library used directly: its native code and text.
    DatabaseError(const QString &nativeCode, const QString &serverText);
    ~DatabaseError() override;

    // The session to the server went away under the statement.
    static DatabaseError sessionLost(const DatabaseError &failure);

    // True when the database or its driver refused: nativeCode() is then its
    // code (PostgreSQL's SQLSTATE, SQLite's extended result code), empty
    // when the link itself failed.
    bool fromServer() const { return m_fromServer; }
    QString nativeCode() const { return m_nativeCode; }
    QString serverText() const { return m_serverText; }

    // The message of a failure with this native code.
    static QString causeOf(const QString &nativeCode);
    static const QString LostMessage;
    static const QString ServerNotReadyMessage;

private:
    DatabaseError(const QString &message, const QString &nativeCode, const QString &serverText);

    bool m_fromServer = false;
    QString m_nativeCode;
    QString m_serverText;
};

} // namespace Vel
