/*
 * Gives the host a record factory whose one kind is the purchase contract, listed in a table
 * passed to TAdapter.
 */
#include "Buyledger.h"

#include "TRecordObject_Stock.h"

#include <framework/records/TAdapter.h>

namespace {

constexpr TAdapter::Kind kinds[] = {
    {"CG_STOCK", TAdapter::make<TRecordObject_Stock>},
};

} // namespace

IRecordInterFace *CreateCGObj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}
