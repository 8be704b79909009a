/*
 * Gives the host a record factory whose one kind is the shipping document, listed in a table
 * passed to TAdapter.
 */
#include "Shipscribe.h"

#include "TRecordObject_Doc.h"

#include <framework/records/TAdapter.h>

namespace {

constexpr TAdapter::Kind kinds[] = {
    {"DOC_DOCUMENT", TAdapter::make<TRecordObject_Doc>},
};

} // namespace

IRecordInterFace *CreateDocobj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}
