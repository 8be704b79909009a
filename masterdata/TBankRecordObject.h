#pragma once

#include "TMasterRecordObject.h"

// A master-data kind whose second grid holds bank accounts. Unlike other
// detail rows they are linked by father_bank and ordered by number_bank.
class TBankRecordObject : public TMasterRecordObject
{
protected:
    bool LoadDetail2(const QString &father) override;
    bool InsertDetail2(const QString &father) override;
    bool DeleteDetail2(const QString &father) override;

private:
    static DetailLink bankLink();
};
