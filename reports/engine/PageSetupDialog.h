/*
 * Declares a dialog that takes a page setup, lets it be edited and hands back a changed copy.
 */
#pragma once

#include "PageSetup.h"
#include "ReportsExport.h"

#include <QDialog>

#include <memory>

namespace Ui {
class PageSetupDialog;
}

namespace Rpt {

// Paper size, orientation and margins of a report.
class VELMORA_REPORTS_EXPORT PageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PageSetupDialog(const PageSetup &setup, QWidget *parent = nullptr);
    ~PageSetupDialog() override;

    PageSetup pageSetup() const;
    // Keeps the dialog open while the margins leave too little room.
    void accept() override;

private:
    void updateSizeFields();

    std::unique_ptr<Ui::PageSetupDialog> ui;
};

} // namespace Rpt
