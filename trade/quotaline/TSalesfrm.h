#pragma once

#include <trade/template/TTradeForm.h>

namespace Ui {
class TSalesfrm;
}

// "外销合同": an export sales contract with its product lines, taken from
// the products or from quotation lines, and its cost rows.
class TSalesfrm : public TTradeForm
{
    Q_OBJECT

public:
    explicit TSalesfrm(QWidget *owner = nullptr);
    ~TSalesfrm() override;

protected:
    std::unique_ptr<TRecordObject> makeRecord() const override;
    void bindRecord(TRecordObject &record) override;
    std::optional<Pick> gridPick(const QString &column) const override;

private:
    std::unique_ptr<Ui::TSalesfrm> ui;
};
