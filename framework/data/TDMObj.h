// framework/data: the data module and the routine library on it: Storelink, system tables, text matching.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

namespace Vel {
class SqlConnection;
class SqlQuery;
} // namespace Vel

// The data module: one connection and three working queries that the
// framework and a module's windows reuse for every statement.
//
// Ownership: a data module is a child of the window, dialog, form or factory
// that asked for it; when that owner goes, the data module and its
// connection go too, so a day of use does not pile up server connections.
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

// The module's latest data module that is still alive. When the newest one
// is released the one made before it takes its place again, so routines
// without an object of their own keep working while any window of the
// module is open. Reaching through it with none alive throws
// Vel::DatabaseError instead of touching a null pointer.
class CurrentDataModule
{
public:
    // Makes dataModule the current one (it moves to the top if it was
    // current before).
    CurrentDataModule &operator=(TDMObj *dataModule);

    TDMObj *data() const;
    bool isNull() const { return data() == nullptr; }
    explicit operator bool() const { return !isNull(); }
    operator TDMObj *() const { return data(); }
    // Throws Vel::DatabaseError when no data module is alive.
    TDMObj *operator->() const;
    TDMObj &operator*() const { return *operator->(); }

private:
    mutable std::vector<QPointer<TDMObj>> m_live; // oldest first
};

extern CurrentDataModule DMObj;

// Creates a data module owned by owner and makes it the module's DMObj.
TDMObj *CreateDataModule(QObject *owner);
