#pragma once

#include <QString>

// What every record kind answers to, called across plug-ins through the
// virtual table: the order and the arguments of the nine operations are a
// contract between separately built modules and never change. Note that
// NewRecord takes the record id first and NewDocument the category first.
//
// An implementation that leaves an operation out throws
// Vel::AbstractOperationError naming it.
class IRecordInterFace
{
public:
    virtual bool NewRecord(const QString &id, const QString &category) = 0;
    virtual bool LoadRecord(const QString &id) = 0;
    virtual bool SaveNewRecord() = 0;
    virtual bool UpdateRecord(const QString &id) = 0;
    virtual IRecordInterFace *CreateRecordObject(const QString &tableName) = 0;
    virtual void ShowIdentity() = 0;
    virtual void NewDocument(const QString &category, const QString &id) = 0;
    virtual void EditDocument(const QString &id) = 0;
    virtual void DeleteDocument(const QString &id) = 0;

    // Declared after the nine so that they keep their places.
    virtual ~IRecordInterFace();

    // DeleteDocument of the record as a list read it, at readVersion: a
    // record someone saved since is refused, as a stale update is.
    virtual void DeleteReadDocument(const QString &id, qint64 readVersion) = 0;
};
