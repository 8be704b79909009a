#pragma once

#include <platform/core/ModuleEntries.h>

#include <QtCore/qglobal.h>
#include <QString>
#include <QStringList>

class QWidget;

namespace Vel {
class TreeList;
}

// The selection exports. Each call opens a selection dialog with a data
// module and a connection of its own, both gone when the call returns.
// Database errors of the view are shown in the dialog; a database that
// cannot be reached throws Vel::DatabaseError to the caller.

// Flat / tree dialog, form mode: the picked row goes into the controls of
// targetForm by the selection's mapping. The close flag is not read.
extern "C" Q_DECL_EXPORT void SelectDataToForm(const QString &ModuleID, QWidget *TargetForm, const QString &SelectID,
                                               const QString &CloseFlag, const QString &Caption);
extern "C" Q_DECL_EXPORT void TrvSelectDataToForm(const QString &ModuleID, QWidget *TargetForm,
                                                  const QString &SelectID, const QString &CloseFlag,
                                                  const QString &Caption);
// The same with the base statement's parameter values by position.
extern "C" Q_DECL_EXPORT void SelectDataParamToForm(const QString &ModuleID, QWidget *TargetForm,
                                                    const QString &SelectID, const QString &CloseFlag,
                                                    const QString &Caption, const QStringList &Params);

// Flat / tree dialog, grid mode: each pick fills a row of the grid; the
// close flag "C" in either case closes the dialog after a pick.
extern "C" Q_DECL_EXPORT void SelectDataParamToGrid(const QString &ModuleID, Vel::TreeList *TreeList,
                                                    const QString &SelectID, const QString &CloseFlag,
                                                    const QString &Caption, const QStringList &Params);
extern "C" Q_DECL_EXPORT void TrvSelectDataParamToGrid(const QString &ModuleID, Vel::TreeList *TreeList,
                                                       const QString &SelectID, const QString &CloseFlag,
                                                       const QString &Caption, const QStringList &Params);

// A code typed into the pick edit Control of TargetForm, looked up in the
// selection as a pick would take it: the row whose field the selection maps
// into Control equals the code, without regard to case. Found, the row's
// values go into the form as a pick puts them.
extern "C" Q_DECL_EXPORT Vel::Entries::CodeLookup LookUpDataToForm(const QString &ModuleID, QWidget *TargetForm,
                                                                   const QString &SelectID, const QString &Control);

// The common-value list with the given parameter: the picked value, or
// empty when nothing was picked.
extern "C" Q_DECL_EXPORT QString SelectDataFromOther(const QString &Value);
// The common-value list of a table's field (its col_OtherComeFrom): Result
// becomes the picked value, or empty when nothing was picked. A field
// without a dictionary row is refused with a message and keeps Result.
extern "C" Q_DECL_EXPORT void SelectDataFromOtherEX(const QString &TableName, const QString &FieldName,
                                                    QString &Result);
