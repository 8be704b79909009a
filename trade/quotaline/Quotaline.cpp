#include "Quotaline.h"

#include <framework/TAdapter.h>

namespace {

constexpr TAdapter::Kind kinds[] = {
    {"WX_QUOTE", nullptr},
    {"WX_SALESCONFIRM", nullptr},
    {"V_WX_SAMPLEMAIN", nullptr},
};

} // namespace

IRecordInterFace *CreateWXObj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}
