#pragma once

#include <framework/TKindRecordObject.h>

// The record object of a trade document. Its second grid, where the kind
// has one, holds the cost rows: they hang on the document by "father" and
// come back in the order of their items.
class TTradeRecordObject : public TKindRecordObject
{
protected:
    bool LoadDetail2(const QString &father) override;
    bool InsertDetail2(const QString &father) override;
    bool DeleteDetail2(const QString &father) override;
};
