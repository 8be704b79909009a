/*
 * Builds one connection with three queries on it and opens it during construction, with
 * StorelinkReader supplying the connection string.
 */
#include "TDMObj.h"

#include "StorelinkReader.h"

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

QPointer<TDMObj> DMObj;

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
    // An exception from here leaves the constructor, so the caller gets no half-connected data
    // module.
    DataModuleCreate();
}

TDMObj::~TDMObj() = default;

void TDMObj::DataModuleCreate()
{
    ADOConnection->close();
    ADOConnection->setConnectionString(StorelinkReader::connectionString());
    ADOConnection->open();
}

TDMObj *CreateDataModule(QObject *owner)
{
    auto *dm = new TDMObj(owner);
    // Set only once construction has succeeded: a failed connection leaves DMObj on the previous
    // data module.
    DMObj = dm;
    return dm;
}
