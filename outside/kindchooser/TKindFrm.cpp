/*
 * Loads the category tree during construction, so a read error surfaces before the dialog is
 * shown; the chosen id is read from the tree's selection.
 */
#include "TKindFrm.h"

#include "ui_TKindFrm.h"

TKindFrm::TKindFrm(Vel::SqlConnection *connection, const QString &categoryTable, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TKindFrm>())
{
    ui->setupUi(this);
    ui->categories->setSource(connection, categoryTable);
    ui->categories->LoadCategoryTree();
    // The root is level 0, and a double-click on it does not accept the dialog.
    connect(ui->categories, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        if (CategoryTree::level(node) > 0)
            accept();
    });
}

TKindFrm::~TKindFrm() = default;

QString TKindFrm::chosenId() const
{
    return ui->categories->selectedCategoryId();
}
