#pragma once

#include "VelmoraError.h"

namespace Vel {

// Raised by an operation of a record interface that the called object does
// not implement; the message names the operation.
class VELMORA_PLATFORM_EXPORT AbstractOperationError : public VelmoraError
{
public:
    explicit AbstractOperationError(const QString &operation);
    ~AbstractOperationError() override;

    QString operation() const { return m_operation; }

private:
    QString m_operation;
};

} // namespace Vel
