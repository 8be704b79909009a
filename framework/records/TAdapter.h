#pragma once

#include "IRecordInterFace.h"

#include <memory>
#include <span>
#include <vector>

class TDMObj;

// A plug-in's factory of record objects, keyed by table name. Each plug-in
// hands it the table of its kinds; a kind whose record object is not built
// yet has no maker and answers null like an unknown table.
//
// Ownership: the factory owns the data module it was created with and every
// record object it made; they live as long as the factory, and its record
// objects work on its data module whatever the module's DMObj is later.
class TAdapter final : public IRecordInterFace
{
public:
    using Maker = std::unique_ptr<IRecordInterFace> (*)(TDMObj *dataModule);

    struct Kind
    {
        const char *tableName; // upper case
        Maker make;
    };

    template<typename Record>
    static std::unique_ptr<IRecordInterFace> make(TDMObj *dataModule)
    {
        auto record = std::make_unique<Record>();
        record->useDataModule(dataModule);
        return record;
    }

    // What every create export does: a new data module, which becomes the
    // module's DMObj, and a new factory owning it. Throws Vel::DatabaseError
    // when the database cannot be reached.
    static TAdapter *create(std::span<const Kind> kinds);

    TAdapter(std::span<const Kind> kinds, std::unique_ptr<TDMObj> dataModule);
    ~TAdapter() override;

    bool NewRecord(const QString &id, const QString &category) override;
    bool LoadRecord(const QString &id) override;
    bool SaveNewRecord() override;
    bool UpdateRecord(const QString &id) override;
    // The first kind whose name equals the upper-cased table name makes a
    // new record object on the factory's data module; null otherwise.
    IRecordInterFace *CreateRecordObject(const QString &tableName) override;
    void ShowIdentity() override;
    void NewDocument(const QString &category, const QString &id) override;
    void EditDocument(const QString &id) override;
    void DeleteDocument(const QString &id) override;
    void DeleteReadDocument(const QString &id, qint64 readVersion) override;

private:
    std::span<const Kind> m_kinds;
    std::unique_ptr<TDMObj> m_dataModule;
    std::vector<std::unique_ptr<IRecordInterFace>> m_made;
};
