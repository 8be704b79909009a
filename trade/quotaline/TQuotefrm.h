#pragma once

#include <trade/template/TTradeForm.h>

namespace Ui {
class TQuotefrm;
}

// "外销报价": an export quotation with its product lines and cost rows.
class TQuotefrm : public TTradeForm
{
    Q_OBJECT

public:
    explicit TQuotefrm(QWidget *owner = nullptr);
    ~TQuotefrm() override;

protected:
    std::unique_ptr<TRecordObject> makeRecord() const override;
    void bindRecord(TRecordObject &record) override;
    bool marksModified(const QWidget *control) const override;
    std::optional<Pick> gridPick(const QString &column) const override;

private:
    std::unique_ptr<Ui::TQuotefrm> ui;
};
