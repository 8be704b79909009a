#pragma once

#include <framework/grids/QueryGridModel.h>

#include <QDialog>
#include <QList>
#include <QString>
#include <QTimer>

#include <memory>

class QLabel;
class TDMObj;

namespace Ui {
class TPriceSearch;
}

namespace Vel {
class SqlConnection;
class SqlQuery;
}

// "历史价格查询": the earlier prices of one product for one customer or
// supplier in a date range, from the lines of quotations, sales contracts
// or purchase contracts, with their average, lowest, highest and latest
// price. The product and partner a form passes are matched exactly until
// the user edits them; typed text matches as a part.
class TPriceSearch : public QDialog
{
    Q_OBJECT

public:
    // Connects through Storelink; throws Vel::DatabaseError.
    TPriceSearch(const QString &productId, const QString &custId, const QString &moduleName,
                 QWidget *parent = nullptr);
    ~TPriceSearch() override;

    // The window's own connection.
    Vel::SqlConnection &connection() const;
    // The statistics view of the chosen module; empty before one is chosen.
    QString currentView() const { return m_view; }
    // The texts of the four status panels.
    QStringList statusTexts() const;
    // Lists the prices and computes the figures for the current conditions.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void modulenameChange(int index);
    void buildGridColumns();
    void openPriceList();
    void computePriceStats();
    // The WHERE clause of both statements, its values set on query.
    QString condition() const;
    void bindCondition(Vel::SqlQuery &query) const;
    void settings();
    void preview();
    void saveLayout();

    std::unique_ptr<Ui::TPriceSearch> m_ui;
    TDMObj *m_dataModule;
    Vel::SqlQuery *m_priceList;
    QueryGridModel *m_model;
    QList<QueryGridColumn> m_columns;
    QLabel *m_panels[4];
    QTimer m_typing;
    QString m_view;
    // The numbers a form passed, matched exactly; cleared by an edit.
    QString m_passedProduct;
    QString m_passedPartner;
    bool m_shown = false;
};
