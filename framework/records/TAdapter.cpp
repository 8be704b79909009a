/*
 * Turns a table name into a record object by searching the kinds a plug-in supplied, and keeps
 * each object made alive beside the data module they share. Only CreateRecordObject and
 * ShowIdentity do work here; the other operations throw, since they belong to the record objects
 * and not to their factory.
 */
#include "TAdapter.h"

#include <framework/data/TDMObj.h>

#include <platform/core/AbstractOperationError.h>
#include <platform/windows/DialogService.h>

TAdapter *TAdapter::create(std::span<const Kind> kinds)
{
    std::unique_ptr<TDMObj> dataModule(CreateDataModule(nullptr));
    return new TAdapter(kinds, std::move(dataModule));
}

// Only the span is kept, so the table of kinds must outlive the factory.
TAdapter::TAdapter(std::span<const Kind> kinds, std::unique_ptr<TDMObj> dataModule)
    : m_kinds(kinds)
    , m_dataModule(std::move(dataModule))
{
}

// Members go in reverse order of declaration: the record objects first, then the data module they
// work on.
TAdapter::~TAdapter() = default;

bool TAdapter::NewRecord(const QString &, const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("NewRecord"));
}

bool TAdapter::LoadRecord(const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("LoadRecord"));
}

bool TAdapter::SaveNewRecord()
{
    throw Vel::AbstractOperationError(QStringLiteral("SaveNewRecord"));
}

bool TAdapter::UpdateRecord(const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("UpdateRecord"));
}

IRecordInterFace *TAdapter::CreateRecordObject(const QString &tableName)
{
    const QString name = tableName.toUpper();
    for (const Kind &kind : m_kinds) {
        if (name != QLatin1String(kind.tableName))
            continue;
        if (!kind.make)
            return nullptr;
        // The vector may move its unique_ptrs as it grows, but the objects stay put, so pointers
        // handed out earlier remain valid.
        m_made.push_back(kind.make(m_dataModule.get()));
        return m_made.back().get();
    }
    return nullptr;
}

void TAdapter::ShowIdentity()
{
    Vel::DialogService::information(QStringLiteral("in Tinterfaceobj"));
}

void TAdapter::NewDocument(const QString &, const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("NewDocument"));
}

void TAdapter::EditDocument(const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("EditDocument"));
}

void TAdapter::DeleteDocument(const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("DeleteDocument"));
}

void TAdapter::DeleteReadDocument(const QString &, qint64)
{
    throw Vel::AbstractOperationError(QStringLiteral("DeleteReadDocument"));
}
