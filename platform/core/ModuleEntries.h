#pragma once

#include <QtCore/qcontainerfwd.h>

// Signatures of the entries that the program resolves by name in the
// libraries of its directory. A library that provides one of them declares
// it with exactly this type (a static_assert on decltype keeps both sides in
// step). The application and screen arguments are kept for the contract;
// there is one application object per process.

class IRecordInterFace;
class QApplication;
class QObject;
class QScreen;
class QString;
class QWidget;

namespace Vel {
class SqlConnection;
class SqlQuery;
class TreeList;
}

namespace Vel::Entries {

// Listvane ShowViewFrm (application, table, category table, caption) and
// Docketpane ShowBillView (application, table, second name, caption).
using ShowList = void (*)(QApplication *, const QString &, const QString &, const QString &);
// Tallyhouse ShowtjForm (application, caption, source table or view, screen).
using ShowtjForm = void (*)(QApplication *, const QString &, const QString &, QScreen *);
// Rosterkeep CreateObj (application, screen): a new factory of the
// master-data record objects, the caller's to delete.
using CreateObj = IRecordInterFace *(*)(QApplication *, QScreen *);
// Rosterkeep ModCompanyINFo (application, screen): the dialog's result.
using ModCompanyINFo = int (*)(QApplication *, QScreen *);
// Pricetrail PriceSearch (application, product id, customer id, module name).
using PriceSearch = void (*)(QApplication *, const QString &, const QString &, const QString &);
// Numwright SetAutoID and Printhall ManageReport.
using NoArguments = void (*)();
// Numwright GetAutoID (table): the next document number, empty when the
// table is not numbered, on a connection of the call's own.
using GetAutoID = QString (*)(const QString &);
// Numwright GetAutoIDOn (connection, table): the same on the caller's
// connection, which keeps the library's prepared lookups; from then on the
// library stays loaded until the process ends.
using GetAutoIDOn = QString (*)(Vel::SqlConnection *, const QString &);
// Creditpane ShowAbout (owner, caption, description, user name, company,
// version, rights date).
using ShowAbout = void (*)(QObject *, const QString &, const QString &, const QString &,
                           const QString &, const QString &, const QString &);

// Pickwell SelectDataFromOtherEX (table, field, result): the value picked
// from the field's common-value list, empty when nothing was picked.
using SelectDataFromOtherEX = void (*)(const QString &, const QString &, QString &);
// Pickwell SelectDataFromOther (list parameter): the value picked from that
// common-value list, empty when nothing was picked.
using SelectDataFromOther = QString (*)(const QString &);
// Pickwell SelectDataToForm and TrvSelectDataToForm (module id, target form,
// selection id, close flag, caption): the picked row goes into the form's
// controls by the selection's mapping.
using SelectDataToForm = void (*)(const QString &, QWidget *, const QString &, const QString &, const QString &);
// Pickwell SelectDataParamToForm: the same with the base statement's
// parameter values by position.
using SelectDataParamToForm = void (*)(const QString &, QWidget *, const QString &, const QString &,
                                       const QString &, const QStringList &);
// Pickwell SelectDataParamToGrid and TrvSelectDataParamToGrid (module id,
// target grid, selection id, close flag, caption, parameter values): each
// picked row goes into a row of the grid.
using SelectDataParamToGrid = void (*)(const QString &, Vel::TreeList *, const QString &, const QString &,
                                       const QString &, const QStringList &);
// Pickwell LookUpDataToForm (module id, target form, selection id, control):
// the code typed into the control looked up as a pick of the selection
// would take it. Found: the row's values went into the form by the
// selection's mapping. Unknown: no row has that code; the form is left as
// it is. Unchecked: nothing to look up (an empty code, a control the
// selection does not fill) or the user may not list the module.
enum class CodeLookup { Found, Unknown, Unchecked };
using LookUpDataToForm = CodeLookup (*)(const QString &, QWidget *, const QString &, const QString &);
// Gridcaster settableview (selection id): true when the column settings
// were confirmed.
using settableview = bool (*)(const QString &);

// Printhall NewOrModReport (module name, master, detail and sheet query):
// the queries come prepared, not necessarily open.
using NewOrModReport = void (*)(const QString &, Vel::SqlQuery *, Vel::SqlQuery *, Vel::SqlQuery *);
// Printhall HandOverReport (master, detail and sheet query): the report
// windows that were handed these queries take their statements again.
using HandOverReport = void (*)(Vel::SqlQuery *, Vel::SqlQuery *, Vel::SqlQuery *);

} // namespace Vel::Entries
