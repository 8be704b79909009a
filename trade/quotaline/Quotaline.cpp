#include "Quotaline.h"

#include "TRecordObject_Quote.h"

#include <framework/TAdapter.h>

namespace {

constexpr TAdapter::Kind kinds[] = {
    {"WX_QUOTE", TAdapter::make<TRecordObject_Quote>},
    {"WX_SALESCONFIRM", nullptr},
    {"V_WX_SAMPLEMAIN", nullptr},
};

} // namespace

IRecordInterFace *CreateWXObj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}
