/*
 * Edits an account together with one right for each listed module. The record object receives the
 * rights grid and the password edit, so it can write both on save. appendMissingModules fills the
 * grid with modules that have no row yet, for new accounts from prepareNewRecord and for the other
 * modes from startRecord.
 */
#include "TUserfrm.h"
#include "ui_TUserfrm.h"

#include "TRecordObject_User.h"

#include <framework/data/TDMObj.h>

#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>

#include <QSet>

TUserfrm::TUserfrm(QWidget *owner)
    : TMasterForm(owner)
    , ui(std::make_unique<Ui::TUserfrm>())
{
    ui->setupUi(this);
    // Only the account's own edits change it; the password edit is no column.
    connect(ui->newPassword, &QLineEdit::textEdited, this, &TUserfrm::setModified);
}

TUserfrm::~TUserfrm() = default;

QLineEdit *TUserfrm::passwordEdit() const
{
    return ui->newPassword;
}

void TUserfrm::setReadOnly(bool readOnly)
{
    TMasterForm::setReadOnly(readOnly);
    // The password edit is not bound to a column, so it is switched here by hand.
    ui->newPassword->setEnabled(!readOnly);
}

std::unique_ptr<TMasterRecordObject> TUserfrm::makeRecordObject() const
{
    // The record object gets the edit itself rather than its text, so it reads what stands there
    // at the time of saving.
    return std::make_unique<TRecordObject_User>(ui->newPassword);
}

void TUserfrm::bindRecordObject(TMasterRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("b_user");
    record.Detail1Table = record.Detail1View = QStringLiteral("b_user_qx");
    record.DetailList1 = ui->dxTreeList1;
}

QString TUserfrm::categoryTable() const
{
    return QStringLiteral("b_user_bmfl");
}

Vel::TreeList *TUserfrm::layoutGrid() const
{
    return nullptr;
}

QString TUserfrm::reportModuleName() const
{
    return QStringLiteral("权限设置");
}

void TUserfrm::prepareNewRecord(const QString &id, const QString &category)
{
    appendMissingModules();
    TMasterForm::prepareNewRecord(id, category);
}

void TUserfrm::startRecord(const QString &mode, const QString &id, const QString &category)
{
    TMasterForm::startRecord(mode, id, category);
    // Done after the base call, so that the rows already in the grid are seen and not doubled. NEW
    // is left out because prepareNewRecord covers it.
    if (mode.toUpper() != QLatin1String("NEW"))
        appendMissingModules();
}

// A module without a row has the full right: the grid says so, so that
// every module can be reviewed and restricted.
void TUserfrm::appendMissingModules()
{
    Vel::TreeList *grid = ui->dxTreeList1;
    QSet<QString> listed;
    // Ids are trimmed and lower-cased here and in the lookup below, so "Sales " in the grid
    // matches "sales" in s_module and gets no second row.
    for (int row = 0; row < grid->rowCount(); ++row)
        listed.insert(grid->cell(row, QStringLiteral("moduleid")).trimmed().toLower());
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("select * from s_module where b_ISVirtualModule<>:b_ISVirtualModule order by b_order,b_suborder"));
    q.paramByName(QStringLiteral("b_ISVirtualModule")).setString(QStringLiteral("2"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString module = q.fieldByName(QStringLiteral("b_id")).asString();
        if (listed.contains(module.trimmed().toLower()))
            continue;
        const int row = grid->appendRow();
        grid->setFocusedRow(row);
        grid->setCell(row, QStringLiteral("moduleid"), module);
        grid->setCell(row, QStringLiteral("b_ChineseCateName"), q.fieldByName(QStringLiteral("b_ChineseCateName")).asString());
        grid->setCell(row, QStringLiteral("modulename"), q.fieldByName(QStringLiteral("b_ChineseName")).asString());
        // Spells out the right that a missing row already stands for. It must stay the same text
        // as fullRight in the account's record object, which compares qx_level with it.
        grid->setCell(row, QStringLiteral("qx_level"), QStringLiteral("完全"));
    }
}

bool TUserfrm::editsRows() const
{
    return false;
}

TRecordForm::RightsRule TUserfrm::rightsRule() const
{
    return RightsRule::ReadOnlyView;
}

// A typed password never survives into the next or copied account.
void TUserfrm::commandDone(Command)
{
    // clear() does not emit textEdited, so emptying the edit does not mark the account as
    // modified.
    ui->newPassword->clear();
}
