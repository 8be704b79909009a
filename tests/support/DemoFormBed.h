#pragma once

#include "SqlFixture.h"
#include "TestDatabase.h"
#include "TestIsolation.h"

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordForm.h>

#include <platform/core/Session.h>
#include <platform/windows/DialogService.h>

#include <QObject>
#include <QVariant>
#include <QtTest>

#include <memory>

// What the trade-form tests stand on: an isolated process, a fresh demo
// database per test function with a current data module, scripted dialogs
// and the administrator logged in. Call begin() from init() (it skips the
// test when the backend is missing) and end() from cleanup().
class DemoFormBed
{
public:
    void begin()
    {
        VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
        m_db->makeCurrent();
        m_owner = std::make_unique<QObject>();
        CreateDataModule(m_owner.get());
        Vel::DialogService::reset();
        Vel::Session::instance().setUserId(QStringLiteral("admin"));
    }

    void end()
    {
        QCOMPARE(Vel::DialogService::pendingSteps(), 0);
        Vel::Session::instance().clear();
        m_owner.reset();
        m_db.reset();
    }

    // The form on a new record ("new") or a stored one, shown.
    template<typename Form>
    std::unique_ptr<Form> open(const QString &mode, const QString &id = {}) const
    {
        std::unique_ptr<Form> form(TRecordForm::CreateForRecord<Form>(nullptr, mode, id, QStringLiteral("#")));
        form->show();
        return form;
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) const
    {
        return SqlFixture(*m_db).value(sql, params);
    }

    void exec(const QString &sql, const QVariantList &params = {}) const { SqlFixture(*m_db).exec(sql, params); }

private:
    TestIsolation m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
};
