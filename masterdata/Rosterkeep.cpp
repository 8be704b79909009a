#include "Rosterkeep.h"

#include "TRecordObject_Customer.h"
#include "TRecordObject_Materiel.h"
#include "TRecordObject_Supply.h"
#include "TRecordObject_othercompany.h"
#include "TRecordObject_User.h"

#include <framework/TAdapter.h>

namespace {

// The master-data kinds, in the order they are matched.
constexpr TAdapter::Kind kinds[] = {
    {"B_CUSTOMER", TAdapter::make<TRecordObject_Customer>},
    {"B_SUPPLY", TAdapter::make<TRecordObject_Supply>},
    {"B_MATERIEL", TAdapter::make<TRecordObject_Materiel>},
    {"B_OTHER", nullptr},
    {"B_ADDRESSLIST", nullptr},
    {"B_OTHERCOMPANY", TAdapter::make<TRecordObject_othercompany>},
    {"B_SETCOMPANY", nullptr},
    {"B_EMPLOYEE", nullptr},
    {"B_USER", TAdapter::make<TRecordObject_User>},
};

} // namespace

IRecordInterFace *CreateObj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}
