/*
 * Provides two entry points: CreateObj gives a record object for a master-data kind, and
 * ModCompanyINFo opens the editing of the own company. The kinds table ties each key to the
 * function that makes its record class, and TAdapter::create does the choosing.
 */
#include "Rosterkeep.h"

#include "TMyCompany.h"
#include "TRecordObject_Company.h"
#include "TRecordObject_Customer.h"
#include "TRecordObject_Employee.h"
#include "TRecordObject_Materiel.h"
#include "TRecordObject_Other.h"
#include "TRecordObject_Supply.h"
#include "TRecordObject_mycompany.h"
#include "TRecordObject_othercompany.h"
#include "TRecordObject_User.h"

#include <framework/records/TAdapter.h>

#include <platform/core/ModuleEntries.h>

namespace {

// The master-data kinds, in the order they are matched.
constexpr TAdapter::Kind kinds[] = {
    {"B_CUSTOMER", TAdapter::make<TRecordObject_Customer>},
    {"B_SUPPLY", TAdapter::make<TRecordObject_Supply>},
    {"B_MATERIEL", TAdapter::make<TRecordObject_Materiel>},
    {"B_OTHER", TAdapter::make<TRecordObject_Other>},
    {"B_ADDRESSLIST", TAdapter::make<TRecordObject_Company>},
    {"B_OTHERCOMPANY", TAdapter::make<TRecordObject_othercompany>},
    {"B_SETCOMPANY", TAdapter::make<TRecordObject_mycompany>},
    {"B_EMPLOYEE", TAdapter::make<TRecordObject_Employee>},
    {"B_USER", TAdapter::make<TRecordObject_User>},
};

} // namespace

// The parameters are unused here but belong to the signature that Vel::Entries declares.
IRecordInterFace *CreateObj(QApplication *, QScreen *)
{
    return TAdapter::create(kinds);
}

int ModCompanyINFo(QApplication *, QScreen *)
{
    return TMyCompany::editOwnCompany();
}

// The program's menu and the framework call them by name.
static_assert(std::is_same_v<decltype(&ModCompanyINFo), Vel::Entries::ModCompanyINFo>);
// A signature that drifts from the declared entry type stops the build.
static_assert(std::is_same_v<decltype(&CreateObj), Vel::Entries::CreateObj>);
