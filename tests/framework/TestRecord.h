#pragma once

#include <framework/records/TRecordObject.h>

#include <QStringList>

// A record kind for tests: it names itself and records which detail grids
// were asked to load.
class TestRecord : public TRecordObject
{
public:
    using TRecordObject::CursorMover;
    using TRecordObject::DataModule;

    TestRecord()
    {
        MainTable = QStringLiteral("t_record");
        MainView = QStringLiteral("t_record");
    }

    void ShowIdentity() override {}

    QStringList detailLoads;

protected:
    bool LoadDetail1(const QString &father) override { return noteLoad(1, father); }
    bool LoadDetail2(const QString &father) override { return noteLoad(2, father); }
    bool LoadDetail3(const QString &father) override { return noteLoad(3, father); }

private:
    bool noteLoad(int grid, const QString &father)
    {
        detailLoads << QStringLiteral("%1:%2").arg(grid).arg(father);
        return true;
    }
};
