#include "Rosterkeep.h"

#include "TRecordObject_Customer.h"
#include "TRecordObject_User.h"

#include <framework/TAdapter.h>

namespace {

// The master-data kinds, in the order they are matched.
constexpr TAdapter::Kind kinds[] = {
    {"B_CUSTOMER", TAdapter::make<TRecordObject_Customer>},
    {"B_SUPPLY", nullptr},
    {"B_MATERIEL", nullptr},
    {"B_OTHER", nullptr},
    {"B_ADDRESSLIST", nullptr},
    {"B_OTHERCOMPANY", nullptr},
    {"B_SETCOMPANY", nullptr},
    {"B_EMPLOYEE", nullptr},
    {"B_USER", TAdapter::make<TRecordObject_User>},
};

} // namespace

IRecordInterFace *CreateObj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}
