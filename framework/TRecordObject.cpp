#include "TRecordObject.h"

#include "ControlBinding.h"
#include "FormControls.h"
#include "TDMObj.h"
#include "TFormHook.h"
#include "TMoveCursor.h"

#include <platform/AbstractOperationError.h>
#include <platform/DatabaseError.h>
#include <platform/RecordBroadcaster.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>
#include <platform/TreeList.h>

#include <QLineEdit>

namespace {

QLineEdit *keyEdit(const FormControls &controls)
{
    return qobject_cast<QLineEdit *>(controls.find(QStringLiteral("B_ID")));
}

// A stored record keeps its key: read-only, in the colour of inactive areas.
void lockKey(QLineEdit *key)
{
    if (!key)
        return;
    key->setReadOnly(true);
    QPalette palette = key->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    key->setPalette(palette);
}

} // namespace

TRecordObject::TRecordObject()
    : DataModule(DMObj)
{
}

TRecordObject::~TRecordObject()
{
    delete m_hook;
}

bool TRecordObject::NewRecord(const QString &, const QString &)
{
    InitNewRecord();
    return true;
}

bool TRecordObject::LoadRecord(const QString &id)
{
    LoadMaster(id);
    if (!Detail1View.isEmpty())
        LoadDetail1(id);
    if (!Detail2View.isEmpty())
        LoadDetail2(id);
    if (!Detail3View.isEmpty())
        LoadDetail3(id);
    return true;
}

bool TRecordObject::SaveNewRecord()
{
    throw Vel::AbstractOperationError(QStringLiteral("SaveNewRecord"));
}

bool TRecordObject::UpdateRecord(const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("UpdateRecord"));
}

IRecordInterFace *TRecordObject::CreateRecordObject(const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("CreateRecordObject"));
}

void TRecordObject::ShowIdentity()
{
    throw Vel::AbstractOperationError(QStringLiteral("ShowIdentity"));
}

void TRecordObject::NewDocument(const QString &, const QString &)
{
}

void TRecordObject::EditDocument(const QString &)
{
}

void TRecordObject::DeleteDocument(const QString &)
{
    BroadcastChanged();
}

void TRecordObject::AttachForm(QWidget *form)
{
    if (form == BoundForm)
        return;
    delete m_hook;
    BoundForm = form;
    if (!form)
        return;
    m_hook = new TFormHook(
        form, [this](QKeyEvent *event) { return DoFormShortCut(event); },
        [this](QCloseEvent *event) { DoFormClose(event); });
    auto *mover = new TMoveCursor(form);
    mover->setForm(form);
    mover->Active = true;
    CursorMover = mover;
}

bool TRecordObject::DoFormShortCut(QKeyEvent *)
{
    return false;
}

void TRecordObject::DoFormClose(QCloseEvent *)
{
    delete CursorMover;
}

void TRecordObject::BroadcastChanged()
{
    const QLineEdit *key = keyEdit(FormControls(BoundForm));
    Vel::RecordBroadcaster::instance().broadcast(key ? key->text() : QString());
}

bool TRecordObject::InitNewRecord()
{
    return true;
}

bool TRecordObject::LoadDetail1(const QString &)
{
    return true;
}

bool TRecordObject::LoadDetail2(const QString &)
{
    return true;
}

bool TRecordObject::LoadDetail3(const QString &)
{
    return true;
}

bool TRecordObject::InsertDetail1(const QString &)
{
    return true;
}

bool TRecordObject::InsertDetail2(const QString &)
{
    return true;
}

bool TRecordObject::InsertDetail3(const QString &)
{
    return true;
}

bool TRecordObject::DeleteDetail1(const QString &)
{
    return true;
}

bool TRecordObject::DeleteDetail2(const QString &)
{
    return true;
}

bool TRecordObject::DeleteDetail3(const QString &)
{
    return true;
}

void TRecordObject::NodeToControls(QWidget *, Vel::TreeList *)
{
}

void TRecordObject::ControlsToNode(QWidget *, Vel::TreeList *)
{
}

TDMObj *TRecordObject::dataModule() const
{
    if (!DataModule)
        throw Vel::DatabaseError(QStringLiteral("记录对象的数据模块已关闭"));
    return DataModule;
}

QStringList TRecordObject::columnNames(const QString &tableName)
{
    const QList<Vel::ColumnInfo> columns = dataModule()->ADOConnection->tableColumns(tableName);
    if (columns.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("数据库中没有表或视图：%1").arg(tableName));
    QStringList names;
    for (const Vel::ColumnInfo &column : columns)
        names << column.name;
    return names;
}

QString TRecordObject::BuildInsertSQL(const QString &tableName)
{
    const QStringList columns = columnNames(tableName);
    return QStringLiteral("Insert Into %1 (%2)  Values (:%3) ")
        .arg(tableName, columns.join(u','), columns.join(QStringLiteral(",:")));
}

QString TRecordObject::BuildUpdateSQL(const QString &tableName)
{
    const FormControls controls(BoundForm);
    QStringList assignments;
    for (const QString &column : columnNames(tableName)) {
        if (ControlBinding::isBound(controls.find(column)))
            assignments << column + QStringLiteral("=:") + column;
    }
    if (assignments.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("窗体上没有表 %1 的字段，无法更新").arg(tableName));
    return QStringLiteral("Update %1 Set %2 where B_ID=:ID").arg(tableName, assignments.join(u','));
}

void TRecordObject::SetParamTypes(const QString &tableName, Vel::SqlQuery &query)
{
    const QList<Vel::ColumnInfo> columns = dataModule()->ADOConnection->tableColumns(tableName);
    for (const Vel::ColumnInfo &column : columns) {
        if (Vel::SqlParam *param = query.findParam(column.name))
            param->setDataType(column.type);
    }
}

void TRecordObject::fillParams(Vel::SqlQuery &query)
{
    const FormControls controls(BoundForm);
    for (int i = 0; i < query.paramCount(); ++i) {
        Vel::SqlParam &param = query.param(i);
        if (const QWidget *control = controls.find(param.name()))
            ControlBinding::save(control, param);
    }
}

bool TRecordObject::LoadMaster(const QString &id)
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("select * from %1 where B_ID=:B_ID").arg(MainView));
    q.paramByName(QStringLiteral("B_ID")).setString(id);
    q.open();
    const FormControls controls(BoundForm);
    for (int i = 0; i < q.fieldCount(); ++i) {
        if (QWidget *control = controls.find(q.fieldName(i)))
            ControlBinding::load(control, q.field(i));
    }
    lockKey(keyEdit(controls));
    return true;
}

QString TRecordObject::InsertMaster()
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(BuildInsertSQL(MainTable));
    SetParamTypes(MainTable, q);
    fillParams(q);
    q.execSql();
    const QLineEdit *key = keyEdit(FormControls(BoundForm));
    return key ? key->text() : QString();
}

bool TRecordObject::UpdateMaster(const QString &id)
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(BuildUpdateSQL(MainTable));
    SetParamTypes(MainTable, q);
    fillParams(q);
    q.paramByName(QStringLiteral("ID")).setString(id);
    q.execSql();
    return true;
}
