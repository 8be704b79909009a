#include "Buyledger.h"

#include <framework/TAdapter.h>

namespace {

constexpr TAdapter::Kind kinds[] = {
    {"CG_STOCK", nullptr},
};

} // namespace

IRecordInterFace *CreateCGObj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}
