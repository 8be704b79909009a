/*
 * Shows the numbering rules in a grid and writes them back one row at a time. The constructor
 * reads s_AutoID through the data module's q_view into the model, which is given q_update as well.
 * Leaving a row, saving and confirming all go through postRow(), and a refusal there keeps the
 * user on the row. Every way of closing ends in done(), which drops what is unwritten and closes
 * q_view; rows posted earlier stay written.
 */
#include "Tdefviewfrm.h"
#include "ui_Tdefviewfrm.h"

#include "AutoIdRuleModel.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QStyle>

Tdefviewfrm::Tdefviewfrm(TDMObj *dataModule, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tdefviewfrm>())
    , m_dataModule(dataModule)
    , m_model(new AutoIdRuleModel(dataModule->q_update, this))
{
    ui->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    ui->SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->SpeedButton10->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    m_dataModule->q_view->setSql(QStringLiteral("select * from s_AutoID"));
    m_dataModule->q_view->open();
    m_model->load(*m_dataModule->q_view);

    ui->dxDBGrid1->setModel(m_model);
    for (int c = 0; c < AutoIdRuleModel::ColumnCount; ++c)
        ui->dxDBGrid1->setColumnHidden(c, AutoIdRuleModel::isHidden(c));
    ui->dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    if (m_model->rowCount() > 0)
        ui->dxDBGrid1->setCurrentIndex(m_model->index(0, AutoIdRuleModel::ModuleName));

    // The selection model exists only once the grid has its model, so this follows setModel. It
    // also follows the first setCurrentIndex, so choosing the initial row posts nothing.
    connect(ui->dxDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (current.row() != previous.row())
                    rowLeft(previous.row());
            });
    // Short of the full right the rules are shown, not edited.
    m_readOnly = !RightsGate(*m_dataModule->ADOConnection).allows(RightsGate::numberingRules, RightsGate::Action::Change);
    m_model->setReadOnly(m_readOnly);
    ui->SpeedButton1->setEnabled(!m_readOnly);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &Tdefviewfrm::SpeedButton1Click);
    connect(ui->SpeedButton10, &QToolButton::clicked, this, &Tdefviewfrm::reject);
    connect(ui->Button1, &QPushButton::clicked, this, &Tdefviewfrm::accept);
    connect(ui->Button2, &QPushButton::clicked, this, &Tdefviewfrm::reject);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
Tdefviewfrm::~Tdefviewfrm() = default;

int Tdefviewfrm::currentRow() const
{
    return ui->dxDBGrid1->currentIndex().row();
}

bool Tdefviewfrm::postRow(int row)
{
    // Reporting success lets a read-only user move between rows and confirm the dialog, though
    // nothing is written.
    if (m_readOnly)
        return true;
    try {
        m_model->post(row);
        return true;
    } catch (const Vel::DatabaseError &e) {
        Vel::DialogService::error(e.message(), this);
        return false;
    }
}

void Tdefviewfrm::SpeedButton1Click()
{
    postRow(currentRow());
}

void Tdefviewfrm::rowLeft(int row)
{
    // Going back to the refused row changes the current row again and re-enters this method;
    // m_returning ends that inner call before it posts anything. The row is negative when there
    // was no current row before.
    if (m_returning || row < 0 || postRow(row))
        return;
    // The refused row stays the one being edited.
    const QScopedValueRollback guard(m_returning, true);
    ui->dxDBGrid1->setCurrentIndex(m_model->index(row, ui->dxDBGrid1->currentIndex().column()));
}

void Tdefviewfrm::accept()
{
    // After a refusal the dialog stays open with the edits still in the row.
    if (postRow(currentRow()))
        QDialog::accept();
}

void Tdefviewfrm::done(int result)
{
    // Whatever was not written stays unwritten; the query is closed.
    m_model->discard(currentRow());
    m_dataModule->q_view->close();
    QDialog::done(result);
}
