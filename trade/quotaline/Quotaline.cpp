/*
 * Gives the host a record factory for three kinds: export quotations, export sales contracts and
 * samples.
 */
#include "Quotaline.h"

#include "TRecordObject_Quote.h"
#include "TRecordObject_Sales.h"
#include "TRecordObject_Smaple.h"

#include <framework/records/TAdapter.h>

namespace {

// The sample kind is keyed by its view, while the other two carry the names of their header
// tables.
constexpr TAdapter::Kind kinds[] = {
    {"WX_QUOTE", TAdapter::make<TRecordObject_Quote>},
    {"WX_SALESCONFIRM", TAdapter::make<TRecordObject_Sales>},
    {"V_WX_SAMPLEMAIN", TAdapter::make<TRecordObject_Smaple>},
};

} // namespace

IRecordInterFace *CreateWXObj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}
