#pragma once

#include <trade/template/TTradeForm.h>

namespace Ui {
class TSmaplefrm;
}

// "要样寄样管理": samples sent to a customer with the courier consignment.
// No cost rows, formulas, line detail or price history; the totals are
// typed, and there is nothing to preview.
class TSmaplefrm : public TTradeForm
{
    Q_OBJECT

public:
    explicit TSmaplefrm(QWidget *owner = nullptr);
    ~TSmaplefrm() override;

protected:
    std::unique_ptr<TRecordObject> makeRecord() const override;
    void bindRecord(TRecordObject &record) override;
    bool readyForPreview() override;
    std::optional<Pick> gridPick(const QString &column) const override;

private:
    std::unique_ptr<Ui::TSmaplefrm> ui;
};
