#pragma once

#include <framework/records/TRecordObject.h>

#include <platform/sql/SqlQuery.h>

#include <framework/data/TDMObj.h>

#include <functional>
#include <utility>

// The record kind behind BillTestForm. Its second grid writes one line into
// t_billsub2 that the database refuses when secondGridFails is set: the
// write fails after the master row and the first grid's rows went in.
class BillRecord : public TRecordObject
{
public:
    using TRecordObject::CheckDeleteRule;
    using TRecordObject::WriteLog;
    using TRecordObject::writeInTransaction;

    explicit BillRecord(Vel::TreeList *grid)
    {
        MainTable = QStringLiteral("t_bill");
        MainView = QStringLiteral("t_bill");
        Detail1Table = QStringLiteral("t_billsub");
        Detail1View = QStringLiteral("t_billsub");
        DetailList1 = grid;
    }

    void ShowIdentity() override {}

    void setSecondGrid(bool fails)
    {
        Detail2Table = QStringLiteral("t_billsub2");
        m_secondGridFails = fails;
    }

    // What happens meanwhile, once: after the record passed its checks
    // (before its transaction), and inside the write, before the second
    // grid's line.
    std::function<void()> afterValidating;
    std::function<void()> whileWriting;

protected:
    bool ValidateRecord() override
    {
        const bool valid = TRecordObject::ValidateRecord();
        if (const auto meanwhile = std::exchange(afterValidating, nullptr))
            meanwhile();
        return valid;
    }

    bool InsertDetail2(const QString &father) override
    {
        if (const auto meanwhile = std::exchange(whileWriting, nullptr))
            meanwhile();
        Vel::SqlQuery &q = *dataModule()->q_tmp;
        q.setSql(QStringLiteral("insert into t_billsub2 (Father, mx_name) values (:Father, :mx_name)"));
        q.paramByName(QStringLiteral("Father")).setString(father);
        if (!m_secondGridFails)
            q.paramByName(QStringLiteral("mx_name")).setString(QStringLiteral("附件"));
        q.execSql();
        return true;
    }

private:
    bool m_secondGridFails = false;
};
