#pragma once

#include <trade/template/TTradeForm.h>

namespace Ui {
class TDocfrm;
}

// "单证制作": one export shipment with its invoice, parties, letter of
// credit, bill of lading, warehouse entry, insurance and certificate of
// origin, the shipped product lines and the customs lines built from them.
class TDocfrm : public TTradeForm
{
    Q_OBJECT

public:
    explicit TDocfrm(QWidget *owner = nullptr);
    ~TDocfrm() override;

    // "导入报关数据": one customs line per product line, appended.
    void importCustomsLines();
    // "助手": the shipment product picker on the product page.
    void showProductPicker();

protected:
    std::unique_ptr<TRecordObject> makeRecord() const override;
    void bindRecord(TRecordObject &record) override;
    QList<ToolButton> toolButtons() const override;
    ReportQueries prepareReport(const QString &key) override;
    std::optional<Pick> gridPick(const QString &column) const override;
    void lineDetailClosed(bool accepted) override;
    void setUpGrid(Vel::TreeList *grid) override;

private:
    void setUpCustomsGrids();
    void runCustomsFormulas();

    std::unique_ptr<Ui::TDocfrm> ui;
    TComponentMath *m_customsMath = nullptr;
};
