/*
 * Puts account-specific guards and password storage around the shared saving and deleting.
 * UpdateRecord and deleteRecord check the user's rights and then keepsAnAdministrator before they
 * reach the base class, so a refused call changes nothing there; deletion also stops at the
 * logged-in account. InsertDetail1 extends the writing of the rights rows with the account stamp
 * and the password hash. The queries belong to the data module and are shared, so values are
 * copied out before one is reused.
 */
#include "TRecordObject_User.h"

#include "TUserfrm.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>
#include <outside/signgate/PasswordHash.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QLineEdit>

namespace {

const QString fullRight = QStringLiteral("完全");

} // namespace

// Held through a QPointer, which turns null once the edit is destroyed; InsertDetail1 then leaves
// the password alone.
TRecordObject_User::TRecordObject_User(QLineEdit *passwordEdit)
    : m_passwordEdit(passwordEdit)
{
}

QString TRecordObject_User::identityText() const
{
    return QStringLiteral("in object_User");
}

TMasterForm *TRecordObject_User::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TMasterForm::CreateForRecord<TUserfrm>(nullptr, mode, id, category);
}

QString TRecordObject_User::deleteRuleTable() const
{
    return QStringLiteral("b_User");
}

QList<TMasterRecordObject::DeleteStatement> TRecordObject_User::deleteStatements() const
{
    return {
        {QStringLiteral("delete from b_user where B_ID=:B_ID"), QStringLiteral("B_ID")},
        {QStringLiteral("delete from b_user_qx where Father=:Father"), QStringLiteral("Father")},
    };
}

bool TRecordObject_User::UpdateRecord(const QString &id)
{
    if (!RightsGate(*dataModule()->ADOConnection).mayDo(MainTable, RightsGate::Action::Change, BoundForm))
        return false;
    if (!keepsAnAdministrator(id, false))
        return false;
    return TMasterRecordObject::UpdateRecord(id);
}

void TRecordObject_User::deleteRecord(const QString &id, std::optional<qint64> readVersion)
{
    if (!RightsGate(*dataModule()->ADOConnection).mayDo(deleteRuleTable(), RightsGate::Action::Delete))
        return;
    // Case is ignored, so "Admin" and "admin" count as the same account here.
    if (id.compare(Vel::Session::instance().userId(), Qt::CaseInsensitive) == 0) {
        Vel::DialogService::information(QStringLiteral("不能删除当前登录的帐号 %1。").arg(id));
        return;
    }
    if (!keepsAnAdministrator(id, true))
        return;
    TMasterRecordObject::deleteRecord(id, readVersion);
}

bool TRecordObject_User::InsertDetail1(const QString &father)
{
    // The cells are filled before the base call because that call writes the rows; a later stamp
    // would not be stored.
    for (int row = 0; row < DetailList1->rowCount(); ++row)
        DetailList1->setCell(row, QStringLiteral("userid"), father);
    if (!TMasterRecordObject::InsertDetail1(father))
        return false;
    // Without an edit or a typed text the stored hash stays, so saving changed rights does not
    // reset the password.
    if (!m_passwordEdit || m_passwordEdit->text().isEmpty())
        return true;
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("update b_user set b_password=:b_password where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_password")).setString(PasswordHash::make(m_passwordEdit->text()));
    q.paramByName(QStringLiteral("b_id")).setString(father);
    q.execSql();
    return true;
}

QString TRecordObject_User::usersModule()
{
    Vel::SqlQuery &q = *dataModule()->q_update;
    q.setSql(QStringLiteral("select b_id from s_Module where b_MainTableName=:b_MainTableName"));
    q.paramByName(QStringLiteral("b_MainTableName")).setString(QStringLiteral("b_user"));
    q.open();
    // The module's id is looked up by its main table; without such an entry in s_module the table
    // name itself serves as the id.
    return q.eof() ? QStringLiteral("b_user") : q.fieldByName(QStringLiteral("b_id")).asString();
}

bool TRecordObject_User::keepsAnAdministrator(const QString &account, bool deleting)
{
    // Fetched first, since usersModule runs on the same q_update that the count below uses.
    const QString module = usersModule();
    // An update is judged by the rows in the grid, which are not stored yet. When deleting, the
    // account's own rights no longer matter and only the others count.
    if (!deleting && DetailList1) {
        bool full = true; // no row: the full right
        for (int row = 0; row < DetailList1->rowCount(); ++row) {
            if (DetailList1->cell(row, QStringLiteral("moduleid")).compare(module, Qt::CaseInsensitive) == 0)
                full = DetailList1->cell(row, QStringLiteral("qx_level")) == fullRight;
        }
        // The account itself stays an administrator, so the other accounts need not be counted.
        if (full)
            return true;
    }
    Vel::SqlQuery &q = *dataModule()->q_update;
    // Counts the other accounts that have no row restricting this module. An account with no row
    // counts, one with "完全" counts, one with "只读" does not. If the only other account is "只读", the
    // count is 0 and the change is refused.
    q.setSql(QStringLiteral("select count(*) from b_user u where u.b_id<>:account and not exists "
                            "(select 1 from b_user_qx q where q.Father=u.b_id and q.moduleid=:module and q.qx_level<>:level)"));
    q.paramByName(QStringLiteral("account")).setString(account);
    q.paramByName(QStringLiteral("module")).setString(module);
    q.paramByName(QStringLiteral("level")).setString(fullRight);
    q.open();
    if (q.field(0).asInteger() > 0)
        return true;
    Vel::DialogService::information(
        (deleting ? QStringLiteral("删除帐号 %1 后") : QStringLiteral("这样保存帐号 %1 后")).arg(account)
            + QStringLiteral("，将没有帐号拥有“权限设置”模块的完全权限，无人能再管理用户。请先给另一个帐号完全权限。"),
        BoundForm);
    return false;
}
