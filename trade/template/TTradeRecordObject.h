#pragma once

#include <framework/records/TKindRecordObject.h>

// The record object of a trade document. Its second grid, where the kind
// has one, holds the cost rows: they hang on the document by "father" and
// come back in the order of their items.
class TTradeRecordObject : public TKindRecordObject
{
protected:
    // The delete of a document: its header by B_ID, then the rows of each
    // detail table by Father.
    static QList<DeleteStatement> documentDeletes(const QString &header, const QStringList &details);

    // Lines that other documents pick from (a column mx_lineid) get an
    // identity of their own before they are first stored and keep it
    // through moves, inserts and saves, so a line picked from them stays
    // tied to this very line.
    bool InsertDetail1(const QString &father) override;
    bool LoadDetail2(const QString &father) override;
    bool InsertDetail2(const QString &father) override;
    bool DeleteDetail2(const QString &father) override;
};
