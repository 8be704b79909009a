#pragma once

#include "TTradeKind.h"

#include <framework/records/TRecordForm.h>

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TComponentMath;
class TypedPickCodes;

// What the trade document forms (quotation, sales contract, sample, shipping
// document, purchase contract) add to the record-form base: the toolbar
// without "新增", the key with "复制" in front, the line grid with its menu,
// numbering and picks, the line detail dialog, the formula group after line
// changes, the cost grid filled from the cost items of a new document, the
// price history of a line's product, the customer opened by double-click
// and saving disabled by the right "只读". A kind derives with its .ui
// layout, its record object and tables, and declares what it has in a
// TTradeKind.
class TTradeForm : public TRecordForm
{
    Q_OBJECT

public:
    ~TTradeForm() override;

    // The cost items of a new document into the cost grid: one row per
    // item, amount and remark empty.
    void loadlritem();
    // The focused line in the kind's detail dialog; confirmed, back into the
    // line. The formula group runs either way. Nothing without a line.
    void showLineDetail();
    // Earlier prices of the focused line's product. Nothing without a line.
    void searchPriceHistory();
    // The formula group over the line grid: the focused row only once a cell
    // of this form was edited, every row before.
    void runFormulas();

protected:
    explicit TTradeForm(QWidget *owner);

    using Pick = TTradeKind::Pick;
    using FormPick = TTradeKind::FormPick;

    // What the kind is; called once from the kind's constructor.
    void setKind(TTradeKind kind) { m_kind = std::move(kind); }

    // The product-line columns that quotations and contracts share, for
    // their line grids.
    static QStringList productLineColumns();

    // The line grid (the first detail grid).
    Vel::TreeList *lineGrid() const;
    // The pick behind a button column of the line grid, asked at each click
    // (a kind may choose by the state of its form).
    virtual std::optional<Pick> gridPick(const QString &column) const;
    // After the line detail dialog: a confirmed dialog changed the line, and
    // the group runs either way with the row switch as it stands.
    virtual void lineDetailClosed(bool accepted);

    // The formula group on the focused row, as after a cell edit.
    void runFormulasOnFocusedRow();

    void startRecord(const QString &mode, const QString &id, const QString &category) override;
    QList<ToolButton> toolButtons() const override;
    void prepareNewRecord(const QString &id, const QString &category) override;
    QString copiedKey(const QString &key) const override;
    void setUpGrid(Vel::TreeList *grid) override;
    QList<Vel::ClickEdit *> commonValuePicks() const override;
    QString reportModuleName() const override;
    ReportQueries prepareReport(const QString &key) override;
    bool readyForPreview() override;
    bool readyToSave() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUpLineGrid(Vel::TreeList *grid);
    void pickIntoForm(const FormPick &pick);
    void pickIntoGrid(const QString &column);
    void runFormulasGuarded();

    TTradeKind m_kind;
    TComponentMath *ComponentMath1 = nullptr;
    TypedPickCodes *m_typedCodes = nullptr;
    bool m_formulasRunning = false;
    bool m_layoutApplied = false;
};
