/*
 * Builds the data module, one connection shared by three queries, and keeps DMObj pointing at the
 * newest one alive. Constructing a module already opens its connection, so a failure there leaves
 * DMObj as it was.
 */
#include "TDMObj.h"

#include "StorelinkReader.h"

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

#include <algorithm>

CurrentDataModule DMObj;

// The queries take ADOConnection in their initializers, so it must be declared before them in the
// class.
TDMObj::TDMObj(QObject *owner)
    : QObject(owner)
    , ADOConnection(new Vel::SqlConnection(this))
    , q_view(new Vel::SqlQuery(ADOConnection, this))
    , q_update(new Vel::SqlQuery(ADOConnection, this))
    , q_tmp(new Vel::SqlQuery(ADOConnection, this))
{
    setObjectName(QStringLiteral("DMObj"));
    ADOConnection->setObjectName(QStringLiteral("ADOConnection"));
    q_view->setObjectName(QStringLiteral("q_view"));
    q_update->setObjectName(QStringLiteral("q_update"));
    q_tmp->setObjectName(QStringLiteral("q_tmp"));
    // A connection that drops asks Storelink again when it reconnects.
    ADOConnection->setConnectionSource(&StorelinkReader::connectionString);
    DataModuleCreate();
}

TDMObj::~TDMObj() = default;

void TDMObj::DataModuleCreate()
{
    ADOConnection->close();
    ADOConnection->setConnectionString(StorelinkReader::connectionString());
    ADOConnection->open();
}

CurrentDataModule &CurrentDataModule::operator=(TDMObj *dataModule)
{
    // Assigning a known module again moves it to the end, making it current; assigning null only
    // drops dead entries.
    std::erase_if(m_live, [dataModule](const QPointer<TDMObj> &dm) { return dm.isNull() || dm == dataModule; });
    if (dataModule)
        m_live.emplace_back(dataModule);
    return *this;
}

TDMObj *CurrentDataModule::data() const
{
    // With A and then B assigned, destroying B makes A current again.
    while (!m_live.empty() && m_live.back().isNull())
        m_live.pop_back();
    return m_live.empty() ? nullptr : m_live.back().data();
}

TDMObj *CurrentDataModule::operator->() const
{
    TDMObj *dm = data();
    if (!dm)
        throw Vel::DatabaseError(QStringLiteral("数据模块未创建，无法访问数据库"));
    return dm;
}

TDMObj *CreateDataModule(QObject *owner)
{
    auto *dm = new TDMObj(owner);
    DMObj = dm;
    return dm;
}
