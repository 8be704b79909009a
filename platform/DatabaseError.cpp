/*
 * Builds the error from a QSqlError, preferring the database's own text and taking Qt's full text
 * when that is blank.
 */
#include "DatabaseError.h"

#include <QSqlError>

namespace Vel {

DatabaseError::DatabaseError(const QSqlError &error)
    : VelmoraError(textOf(error))
    , m_nativeCode(error.nativeErrorCode())
{
}

DatabaseError::~DatabaseError() = default;

QString DatabaseError::textOf(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

} // namespace Vel
