#pragma once

#include "PlatformExport.h"

#include <QObject>
#include <QString>

namespace Vel {

// Tells every open form and list of the process that a record was saved.
// The signal is delivered synchronously, before broadcast() returns.
class VELMORA_PLATFORM_EXPORT RecordBroadcaster : public QObject
{
    Q_OBJECT

public:
    static RecordBroadcaster &instance();

    void broadcast(const QString &recordId);

signals:
    void recordChanged(const QString &recordId);

private:
    RecordBroadcaster() = default;
};

} // namespace Vel
