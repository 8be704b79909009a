#pragma once

#include <QObject>
#include <QPointer>

namespace Vel {
class SqlConnection;
class SqlQuery;
} // namespace Vel

// The data module: one connection and three working queries that the
// framework and a module's windows reuse for every statement.
//
// Ownership: a data module is a child of the window, dialog or factory that
// asked for it; when that owner goes, the data module and its connection go
// too, so a day of use does not pile up server connections. DMObj names the
// module's latest data module and becomes null once that one is released.
class TDMObj : public QObject
{
    Q_OBJECT

public:
    // Connects at once through Storelink; throws Vel::DatabaseError.
    explicit TDMObj(QObject *owner);
    ~TDMObj() override;

    // Close, fetch the connection string from Storelink, open.
    void DataModuleCreate();

    Vel::SqlConnection *ADOConnection = nullptr;
    Vel::SqlQuery *q_view = nullptr;
    Vel::SqlQuery *q_update = nullptr;
    Vel::SqlQuery *q_tmp = nullptr;
};

// The module's latest data module.
extern QPointer<TDMObj> DMObj;

// Creates a data module owned by owner and makes it the module's DMObj.
TDMObj *CreateDataModule(QObject *owner);
