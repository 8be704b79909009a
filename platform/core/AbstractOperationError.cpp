/*
 * Builds the message from the operation's name and keeps the bare name beside it for handlers.
 */
#include "AbstractOperationError.h"

namespace Vel {

AbstractOperationError::AbstractOperationError(const QString &operation)
    : VelmoraError(QStringLiteral("抽象操作未实现：%1").arg(operation))
    , m_operation(operation)
{
}

AbstractOperationError::~AbstractOperationError() = default;

} // namespace Vel
