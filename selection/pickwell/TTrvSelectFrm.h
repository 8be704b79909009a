#pragma once

#include "SelectDialogBase.h"
#include "ui_TTrvSelectFrm.h"

class QTreeWidgetItem;

// The tree selection dialog "树行数据选取": the categories of the module's
// category table beside the grid, each level read when it is opened. The
// grid stays empty until a category is chosen (its own records only) or a
// search text is typed (across every category). Enter does not pick.
class TTrvSelectFrm : public SelectDialogBase
{
    Q_OBJECT

public:
    // Connects a data module of its own; throws Vel::DatabaseError.
    explicit TTrvSelectFrm(QWidget *parent = nullptr);

protected:
    void openFirstListing() override;
    bool ordersList() const override { return false; }
    QString categoryForNew() const override;
    bool picksOnEnter() const override { return false; }
    void showEvent(QShowEvent *event) override;

private:
    QString CategoryTableOf(const QString &moduleId);
    void FilterByCategory(QTreeWidgetItem *node);

    Ui::TTrvSelectFrm m_ui;
};
