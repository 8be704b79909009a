/*
 * Each export builds a selection dialog on the stack, hands it the selection, the parameters and
 * the target, and only then calls prepare(), which reads that state. The dialog writes a pick into
 * the caller's form or grid itself, while the common-value calls read the picked text back from
 * the dialog before it is destroyed. The code lookup never shows its dialog.
 */
#include "Pickwell.h"

#include "TSelectFrm.h"
#include "TTrvSelectFrm.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/SelectionModule.h>

#include <platform/core/ModuleEntries.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QApplication>

// The exports have C linkage, so their names carry no parameter types and a caller resolving one
// by name could not notice a changed signature. These checks turn such a drift into a compile
// error.
static_assert(std::is_same_v<decltype(&SelectDataToForm), Vel::Entries::SelectDataToForm>);
static_assert(std::is_same_v<decltype(&TrvSelectDataToForm), Vel::Entries::SelectDataToForm>);
static_assert(std::is_same_v<decltype(&SelectDataParamToForm), Vel::Entries::SelectDataParamToForm>);
static_assert(std::is_same_v<decltype(&SelectDataParamToGrid), Vel::Entries::SelectDataParamToGrid>);
static_assert(std::is_same_v<decltype(&TrvSelectDataParamToGrid), Vel::Entries::SelectDataParamToGrid>);
static_assert(std::is_same_v<decltype(&LookUpDataToForm), Vel::Entries::LookUpDataToForm>);
static_assert(std::is_same_v<decltype(&SelectDataFromOther), Vel::Entries::SelectDataFromOther>);
static_assert(std::is_same_v<decltype(&SelectDataFromOtherEX), Vel::Entries::SelectDataFromOtherEX>);

namespace {

const QString commonValueCaption = QStringLiteral("常用数据及属性选择");
const QString commonValueField = QStringLiteral("B_Name_C");

// The dialog is shown over the window that called.
template<typename Dialog>
void run(const QString &moduleId, const QString &selectId, const QString &closeFlag, const QString &caption,
         const QStringList &params, QWidget *form, Vel::TreeList *grid)
{
    Dialog dialog(QApplication::activeWindow());
    dialog.setSelection(moduleId, selectId, closeFlag, caption);
    dialog.setParams(params);
    // A non-null grid decides the mode. setTargetGrid() also notes the grid's button row, so it
    // has to run before the dialog is shown.
    if (grid)
        dialog.setTargetGrid(grid);
    else
        dialog.setTargetForm(form);
    // When prepare() returns false it has already told the user why, so the call ends quietly with
    // the target unchanged.
    if (dialog.prepare())
        Vel::DialogService::exec(&dialog);
}

QString pickCommonValue(TSelectFrm &dialog)
{
    // setSelection() leaves the parameters alone, so those the caller set earlier still apply.
    // With no target set, a pick only marks the result and closes the dialog.
    dialog.setSelection(QString(), SelectionModule::commonValues, QString(), commonValueCaption);
    if (dialog.prepare())
        Vel::DialogService::exec(&dialog);
    // focusedText() falls back to row 0 when no row is current, so without the hasPicked() test a
    // cancelled dialog would still return a value.
    return dialog.hasPicked() ? dialog.focusedText(commonValueField) : QString();
}

} // namespace

void SelectDataToForm(const QString &ModuleID, QWidget *TargetForm, const QString &SelectID, const QString &CloseFlag,
                      const QString &Caption)
{
    // With no parameters, a base statement that names one fails when listed: the error is shown
    // and the list stays empty.
    run<TSelectFrm>(ModuleID, SelectID, CloseFlag, Caption, {}, TargetForm, nullptr);
}

void TrvSelectDataToForm(const QString &ModuleID, QWidget *TargetForm, const QString &SelectID,
                         const QString &CloseFlag, const QString &Caption)
{
    run<TTrvSelectFrm>(ModuleID, SelectID, CloseFlag, Caption, {}, TargetForm, nullptr);
}

void SelectDataParamToForm(const QString &ModuleID, QWidget *TargetForm, const QString &SelectID,
                           const QString &CloseFlag, const QString &Caption, const QStringList &Params)
{
    run<TSelectFrm>(ModuleID, SelectID, CloseFlag, Caption, Params, TargetForm, nullptr);
}

void SelectDataParamToGrid(const QString &ModuleID, Vel::TreeList *TreeList, const QString &SelectID,
                           const QString &CloseFlag, const QString &Caption, const QStringList &Params)
{
    // Opened from row 3 without the close flag, the first pick targets row 3 and later ones pass
    // -1.
    run<TSelectFrm>(ModuleID, SelectID, CloseFlag, Caption, Params, nullptr, TreeList);
}

void TrvSelectDataParamToGrid(const QString &ModuleID, Vel::TreeList *TreeList, const QString &SelectID,
                              const QString &CloseFlag, const QString &Caption, const QStringList &Params)
{
    run<TTrvSelectFrm>(ModuleID, SelectID, CloseFlag, Caption, Params, nullptr, TreeList);
}

Vel::Entries::CodeLookup LookUpDataToForm(const QString &ModuleID, QWidget *TargetForm, const QString &SelectID,
                                          const QString &Control)
{
    TSelectFrm dialog(TargetForm);
    dialog.setSelection(ModuleID, SelectID, QString(), QString());
    dialog.setTargetForm(TargetForm);
    // prepare() is skipped because lookUp() reads the statement and mapping itself.
    return dialog.lookUp(Control);
}

QString SelectDataFromOther(const QString &Value)
{
    TSelectFrm dialog(QApplication::activeWindow());
    dialog.setParams({Value});
    return pickCommonValue(dialog);
}

void SelectDataFromOtherEX(const QString &TableName, const QString &FieldName, QString &Result)
{
    TSelectFrm dialog(QApplication::activeWindow());
    Vel::SqlQuery &q = *dialog.dataModule()->q_tmp;
    q.setSql(QStringLiteral("select col_OtherComeFrom from s_columnlib"
                            " where col_TableName=:col_TableName and col_FieldName=:col_FieldName"));
    q.paramByName(QStringLiteral("col_TableName")).setString(TableName);
    q.paramByName(QStringLiteral("col_FieldName")).setString(FieldName);
    q.open();
    if (q.isEmpty()) {
        Vel::DialogService::information(QStringLiteral("该字段还未配置!请与系统管理员联系"));
        return;
    }
    // Read the field before pickCommonValue(), whose prepare() reuses the same q_tmp.
    dialog.setOtherComeFrom(q.field(0).asString());
    Result = pickCommonValue(dialog);
}
