#pragma once

#include <trade/template/TTradeForm.h>

namespace Ui {
class TStockfrm;
}

// "采购合同": what the company buys from one supplier, the lines taken
// from export-contract lines or from the product list. Every line names the
// header's supplier, whatever supplier its source line had.
class TStockfrm : public TTradeForm
{
    Q_OBJECT

public:
    explicit TStockfrm(QWidget *owner = nullptr);
    ~TStockfrm() override;

protected:
    std::unique_ptr<TRecordObject> makeRecord() const override;
    void bindRecord(TRecordObject &record) override;
    std::optional<Pick> gridPick(const QString &column) const override;
    void lineDetailClosed(bool accepted) override;
    bool readyToSave() override;

private:
    // Rows first..last take the header's supplier; nothing while it has none.
    void followSupplier(int first, int last);
    void allFollowSupplier();

    std::unique_ptr<Ui::TStockfrm> ui;
};
