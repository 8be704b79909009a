/*
 * Runs the formula editor's window, from settling who the user is to writing changed groups.
 * open() clears login and right on a temporary data module, and the window then makes its own.
 * m_formulas holds the group as last read: the list shows it, the edits start from a copy of it,
 * and the store compares it with the database before writing. Add, modify, delete and move all go
 * through store(), which reloads afterwards so that the next edit starts from current data.
 */
#include "TCalcsmithFrm.h"
#include "ui_TCalcsmithFrm.h"

#include <outside/signgate/Signgate.h>

#include <framework/data/TDMObj.h>
#include <framework/formulas/FormulaText.h>
#include <framework/rights/LoginTicket.h>
#include <framework/rights/RightsGate.h>

#include <platform/core/Session.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <QLineEdit>

using Vel::DialogService;

std::unique_ptr<TCalcsmithFrm> TCalcsmithFrm::open()
{
    {
        // Who works, and whether they may, is settled before any formula is read.
        TDMObj probe(nullptr);
        Vel::SqlConnection &connection = *probe.ADOConnection;
        // A redeemed ticket spares the user the login; an empty user id leads to the login dialog
        // instead.
        const QString userId = LoginTicket::redeem(connection, LoginTicket::takeFromEnvironment());
        if (!userId.isEmpty())
            Vel::Session::instance().setUserId(userId);
        else if (do_login().isEmpty())
            return nullptr;
        if (!RightsGate(connection).mayDo(RightsGate::formulaEditor, RightsGate::Action::Open))
            return nullptr;
    }
    return std::make_unique<TCalcsmithFrm>();
}

TCalcsmithFrm::TCalcsmithFrm(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TCalcsmithFrm>())
    , m_dataModule(new TDMObj(this))
    , m_store(m_dataModule->ADOConnection)
{
    ui->setupUi(this);

    connect(ui->cbGroup, &QComboBox::currentIndexChanged, this, &TCalcsmithFrm::loadGroup);
    connect(ui->cbGroup->lineEdit(), &QLineEdit::editingFinished, this, &TCalcsmithFrm::loadGroup);
    // Row -1 means no selection and leaves the typed formula in place.
    connect(ui->lstFormulas, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ui->edFormula->setText(m_formulas.value(row));
        updateActions();
    });
    connect(ui->btnAdd, &QPushButton::clicked, this, &TCalcsmithFrm::addFormula);
    connect(ui->btnModify, &QPushButton::clicked, this, &TCalcsmithFrm::modifyFormula);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TCalcsmithFrm::deleteFormula);
    connect(ui->btnUp, &QPushButton::clicked, this, [this] { moveFormula(-1); });
    connect(ui->btnDown, &QPushButton::clicked, this, [this] { moveFormula(1); });

    // This must be known before loadGroup() runs, because updateActions() sets the buttons by it.
    m_readOnly = !RightsGate(*m_dataModule->ADOConnection).allows(RightsGate::formulaEditor, RightsGate::Action::Change);
    ui->edFormula->setReadOnly(m_readOnly);

    loadGroups();
    loadGroup();
}

TCalcsmithFrm::~TCalcsmithFrm() = default;

void TCalcsmithFrm::loadGroups()
{
    // Clearing and refilling would otherwise fire currentIndexChanged and load groups the user
    // never chose. Callers therefore call loadGroup() themselves.
    const QSignalBlocker blocker(ui->cbGroup);
    const QString current = ui->cbGroup->currentText();
    ui->cbGroup->clear();
    ui->cbGroup->addItems(m_store.groups());
    // Clearing also empties the edit field, so the name is put back, even one that has no stored
    // formulas yet.
    if (!current.isEmpty())
        ui->cbGroup->setCurrentText(current);
}

void TCalcsmithFrm::loadGroup()
{
    const QString group = ui->cbGroup->currentText().trimmed();
    // Reloading the same group keeps the selected row; another group starts with none selected.
    const int row = group == m_group ? ui->lstFormulas->currentRow() : -1;
    m_group = group;
    m_formulas = group.isEmpty() ? QStringList() : m_store.formulas(group);

    // With the list's signals blocked, a reload does not overwrite the text in edFormula. The
    // buttons then need the explicit updateActions() below.
    const QSignalBlocker blocker(ui->lstFormulas);
    ui->lstFormulas->clear();
    ui->lstFormulas->addItems(m_formulas);
    // If row 3 was selected and 3 formulas remain, row 2 is selected; an empty list gives -1, no
    // selection.
    ui->lstFormulas->setCurrentRow(std::min(row, int(m_formulas.size()) - 1));
    statusBar()->showMessage(tr("%1 个公式").arg(m_formulas.size()));
    updateActions();
}

void TCalcsmithFrm::updateActions()
{
    // Treating read-only as no selection switches off the four buttons that need a row.
    const int row = m_readOnly ? -1 : ui->lstFormulas->currentRow();
    ui->btnAdd->setEnabled(!m_readOnly);
    ui->btnModify->setEnabled(row >= 0);
    ui->btnDelete->setEnabled(row >= 0);
    ui->btnUp->setEnabled(row > 0);
    ui->btnDown->setEnabled(row >= 0 && row < m_formulas.size() - 1);
}

std::optional<QString> TCalcsmithFrm::checkedFormula()
{
    const QString formula = ui->edFormula->text().trimmed();
    QString problem;
    if (m_group.isEmpty())
        problem = tr("请先输入或选择公式组");
    else if (formula.isEmpty())
        problem = tr("请输入公式");
    else
        problem = FormulaText::parse(formula).syntaxError();
    if (problem.isEmpty())
        return formula;
    DialogService::error(problem, this);
    return std::nullopt;
}

void TCalcsmithFrm::store(const std::function<void(QStringList &)> &edit, int row)
{
    // The edit works on a copy, because replace() needs m_formulas untouched as the state last
    // read.
    QStringList formulas = m_formulas;
    edit(formulas);
    Vel::Application::reported([&] {
        if (!m_store.replace(m_group, m_formulas, formulas))
            DialogService::error(tr("公式组 %1 已被他人修改，已重新读取，请再操作一次").arg(m_group), this);
    });
    // The reload also follows a refused write, so m_formulas then holds the other user's version
    // and a second try can succeed.
    loadGroups();
    loadGroup();
    // Signals are live again here, so a change of row also puts its formula into the edit field.
    ui->lstFormulas->setCurrentRow(std::min(row, int(m_formulas.size()) - 1));
}

void TCalcsmithFrm::addFormula()
{
    const std::optional<QString> formula = checkedFormula();
    // The old size is the index of the appended formula: with 3 formulas the new one is row 3.
    if (formula)
        store([&](QStringList &formulas) { formulas << *formula; }, int(m_formulas.size()));
}

void TCalcsmithFrm::modifyFormula()
{
    const int row = ui->lstFormulas->currentRow();
    if (row < 0)
        return;
    const std::optional<QString> formula = checkedFormula();
    if (formula)
        store([&](QStringList &formulas) { formulas[row] = *formula; }, row);
}

void TCalcsmithFrm::deleteFormula()
{
    const int row = ui->lstFormulas->currentRow();
    if (row < 0 || !DialogService::askYesNo(tr("确定要删除公式 %1 吗?").arg(m_formulas.at(row)), this))
        return;
    // The next formula moves up into the same row and gets selected; after deleting the last one,
    // store() falls back to the new last row.
    store([&](QStringList &formulas) { formulas.removeAt(row); }, row);
}

void TCalcsmithFrm::moveFormula(int step)
{
    const int row = ui->lstFormulas->currentRow();
    // Moving row 2 up swaps it with row 1 and the selection follows to 1. Row 0 up gives -1 and
    // the last row down gives the size, so both stop at the check.
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_formulas.size())
        return;
    store([&](QStringList &formulas) { formulas.swapItemsAt(row, to); }, to);
}
