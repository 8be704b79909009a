/*
 * Narrows the selection list by a category tree. Preparing the dialog looks up the module's
 * category table in s_module and loads the tree from it. Each later choice in the tree arrives as
 * a signal and runs the list again for that category.
 */
#include "TTrvSelectFrm.h"

#include <framework/data/KV_FunLib.h>
#include <framework/data/TDMObj.h>

#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

TTrvSelectFrm::TTrvSelectFrm(QWidget *parent)
    : SelectDialogBase(parent)
{
    m_ui.setupUi(this);
    // The first pane starts at 145 pixels; the stretch factor lets the second take the extra width
    // when the dialog grows.
    m_ui.Splitter1->setSizes({145, width() - 145});
    m_ui.Splitter1->setStretchFactor(1, 1);
    bindControls();
    connect(m_ui.TreeView1, &CategoryTree::categoryChanged, this, &TTrvSelectFrm::FilterByCategory);
}

QString TTrvSelectFrm::CategoryTableOf(const QString &moduleId)
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.close();
    q.setSql(QStringLiteral("select b_BMFL from s_module where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(moduleId);
    q.open();
    const QString table = q.isEmpty() ? QString() : q.field(0).asString().trimmed();
    if (table.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("模块“%1”没有类别表，请与系统管理员联系").arg(moduleId));
    return table;
}

void TTrvSelectFrm::openFirstListing()
{
    // A failed lookup or load ends here as a message, so the caller carries on without a loaded
    // tree.
    try {
        m_ui.TreeView1->setSource(dataModule()->ADOConnection, CategoryTableOf(ModuleID));
        m_ui.TreeView1->LoadCategoryTree();
    } catch (const std::exception &e) {
        showError(e);
    }
}

// Only the records of exactly this category; the root lists nothing new.
void TTrvSelectFrm::FilterByCategory(QTreeWidgetItem *node)
{
    if (!node || CategoryTree::level(node) == 0)
        return;
    // The parameter name in the condition and in the pair must match.
    list({QStringLiteral(" and B_cateID=:B_cateID")}, {{QStringLiteral("B_cateID"), CategoryTree::categoryId(node)}});
}

QString TTrvSelectFrm::categoryForNew() const
{
    return m_ui.TreeView1->selectedCategoryId();
}

void TTrvSelectFrm::showEvent(QShowEvent *event)
{
    SelectDialogBase::showEvent(event);
    KV_FunLib::FitActiveMDIChild();
}
