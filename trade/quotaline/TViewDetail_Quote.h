#pragma once

#include <QDialog>

#include <memory>

class QString;

namespace Ui {
class TViewDetail_Quote;
}

// "报价商品详细信息": one quotation line, each control named as its column.
class TViewDetail_Quote : public QDialog
{
    Q_OBJECT

public:
    explicit TViewDetail_Quote(QWidget *owner = nullptr);
    ~TViewDetail_Quote() override;

protected:
    // Adds a labelled line edit, named as its column, below the basic fields.
    void addBasicField(const QString &column, const QString &label);

private:
    std::unique_ptr<Ui::TViewDetail_Quote> ui;
};
