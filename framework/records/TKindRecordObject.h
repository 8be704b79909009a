#pragma once

#include "TRecordObject.h"

#include <QList>
#include <QString>

class TRecordForm;

// The record object of a kind that has its own form, master data and trade
// documents alike: opens the kind's form for a new or a stored record and
// deletes a record with its detail rows. A kind names its form, its identity
// text and its delete; the form binds the tables and grids. Each door asks
// the rights gate first: a new record needs the full right, opening one any
// right but "禁用", deleting one the full right.
class TKindRecordObject : public TRecordObject
{
public:
    void ShowIdentity() override;
    void NewDocument(const QString &category, const QString &id) override;
    void EditDocument(const QString &id) override;
    // Refused by the delete rule: nothing happens. Otherwise the record's
    // header is locked, then the kind's statements and one log row run in
    // the same transaction; a failure (the record gone meanwhile, or saved
    // since it was read, included) rolls back and is reported, and goes no
    // further.
    void DeleteDocument(const QString &id) override;
    void DeleteReadDocument(const QString &id, qint64 readVersion) override;

protected:
    // Both deletes; readVersion: the version the caller read, if it read one.
    virtual void deleteRecord(const QString &id, std::optional<qint64> readVersion);

    // One delete statement of the kind with its single parameter, bound to
    // the record id.
    struct DeleteStatement
    {
        QString sql;
        QString param;
    };

    virtual QString identityText() const = 0;
    // The kind's form on a new record ("new") or a stored one ("mod").
    virtual TRecordForm *createForm(const QString &mode, const QString &id, const QString &category) const = 0;
    // The table the kind saves into: the key of its delete rule and of its
    // rights in the module registry.
    virtual QString deleteRuleTable() const = 0;
    virtual QList<DeleteStatement> deleteStatements() const = 0;

private:
    void showForm(TRecordForm *form);
};
