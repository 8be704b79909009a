#include "Shipscribe.h"

#include <framework/TAdapter.h>

namespace {

constexpr TAdapter::Kind kinds[] = {
    {"DOC_DOCUMENT", nullptr},
};

} // namespace

IRecordInterFace *CreateDocobj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}
