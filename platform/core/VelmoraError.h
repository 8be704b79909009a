// platform/core: what every room builds on: export macro, errors, the session, the record broadcast, named entries.
#pragma once

#include "PlatformExport.h"

#include <QString>
#include <stdexcept>

namespace Vel {

// Base of every exception that crosses deliverables. Exported so that a
// catch in one library matches a throw in another.
class VELMORA_PLATFORM_EXPORT VelmoraError : public std::runtime_error
{
public:
    explicit VelmoraError(const QString &message);
    ~VelmoraError() override;

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace Vel
