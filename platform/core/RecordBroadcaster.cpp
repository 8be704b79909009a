/*
 * Hands a record id to the connected slots through one object, created on first use.
 */
#include "RecordBroadcaster.h"

namespace Vel {

RecordBroadcaster &RecordBroadcaster::instance()
{
    static RecordBroadcaster broadcaster;
    return broadcaster;
}

void RecordBroadcaster::broadcast(const QString &recordId)
{
    emit recordChanged(recordId);
}

} // namespace Vel
