/*
 * Opens a kind's form or deletes its record, with the kind supplying the form, the table name and
 * the delete statements through virtual methods. Each door passes the rights gate before anything
 * else happens. Both public deletes meet in deleteRecord and differ only in whether a read version
 * is passed along.
 */
#include "TKindRecordObject.h"

#include "TRecordForm.h"
#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>
#include <framework/saving/SaveFailure.h>
#include <framework/saving/SaveTransaction.h>

#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <memory>

void TKindRecordObject::ShowIdentity()
{
    Vel::DialogService::information(identityText());
}

void TKindRecordObject::NewDocument(const QString &category, const QString &id)
{
    if (!RightsGate(*dataModule()->ADOConnection).mayDo(deleteRuleTable(), RightsGate::Action::Change))
        return;
    showForm(createForm(QStringLiteral("new"), id, category));
}

void TKindRecordObject::EditDocument(const QString &id)
{
    if (!RightsGate(*dataModule()->ADOConnection).mayDo(deleteRuleTable(), RightsGate::Action::Open))
        return;
    // The form loads by id in this mode, so the category is only a filler.
    showForm(createForm(QStringLiteral("mod"), id, QStringLiteral("#")));
}

void TKindRecordObject::showForm(TRecordForm *form)
{
    // The form is modal: exec returns once it is closed, and the form is then destroyed here, also
    // when exec throws.
    const std::unique_ptr<TRecordForm> owned(form);
    Vel::DialogService::exec(form);
}

void TKindRecordObject::DeleteDocument(const QString &id)
{
    deleteRecord(id, std::nullopt);
}

void TKindRecordObject::DeleteReadDocument(const QString &id, qint64 readVersion)
{
    deleteRecord(id, readVersion);
}

void TKindRecordObject::deleteRecord(const QString &id, std::optional<qint64> readVersion)
{
    if (!RightsGate(*dataModule()->ADOConnection).mayDo(deleteRuleTable(), RightsGate::Action::Delete))
        return;
    if (!CheckDeleteRule(deleteRuleTable(), id))
        return;
    TDMObj *dm = dataModule();
    try {
        // The header first, as every save takes it, then the kind's statements.
        SaveTransaction(dm, deleteRuleTable()).remove(id, readVersion, [&] {
            // One shared query serves each statement in turn, so it is closed before it takes the
            // next sql.
            Vel::SqlQuery &q = *dm->q_tmp;
            for (const DeleteStatement &statement : deleteStatements()) {
                q.close();
                q.setSql(statement.sql);
                q.paramByName(statement.param).setString(id);
                q.execSql();
            }
            q.close();
            // Logged inside the callback, so a failing log row undoes the delete as well.
            WriteLog(id);
        });
    } catch (const std::exception &e) {
        Vel::DialogService::confirm(SaveFailure::message(e, SaveFailure::Action::Delete));
        // Leaves before the success message below.
        return;
    }
    Vel::DialogService::confirm(QStringLiteral("删除成功!"));
}
