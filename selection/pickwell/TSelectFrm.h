#pragma once

#include "SelectDialogBase.h"
#include "ui_TSelectFrm.h"

// The flat selection dialog "数据选取": the view's rows in the view's
// order, listed as soon as the dialog is prepared; Enter picks.
class TSelectFrm : public SelectDialogBase
{
    Q_OBJECT

public:
    // Connects a data module of its own; throws Vel::DatabaseError.
    explicit TSelectFrm(QWidget *parent = nullptr);

protected:
    void openFirstListing() override;
    bool ordersList() const override { return true; }
    QString categoryForNew() const override { return {}; }
    bool picksOnEnter() const override { return true; }

private:
    Ui::TSelectFrm m_ui;
};
