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
    QString reportModuleName() const override;
    QString reportMasterView() const override;
    QString reportDetailView() const override;
    QString formulaGroup() const override;
    Vel::TreeList *costGrid() const override;
    bool hasLineDetail() const override;
    std::unique_ptr<QDialog> makeLineDetail() const override;
    QString priceSearchModule() const override;
    QList<FormPick> formPicks() const override;
    std::optional<Pick> gridPick(const QString &column) const override;
    QStringList commonValueFields() const override;

private:
    std::unique_ptr<Ui::TQuotefrm> ui;
};
