/*
 * Binds the data dictionary's table to the master form as a kind without grids, with its own rules
 * for the modified flag and for rights.
 */
#include "TOtherFrm.h"
#include "ui_TOtherFrm.h"

#include "TRecordObject_Other.h"

TOtherFrm::TOtherFrm(QWidget *owner)
    : TMasterForm(owner)
    , ui(std::make_unique<Ui::TOtherFrm>())
{
    ui->setupUi(this);
}

TOtherFrm::~TOtherFrm() = default;

std::unique_ptr<TMasterRecordObject> TOtherFrm::makeRecordObject() const
{
    return std::make_unique<TRecordObject_Other>();
}

void TOtherFrm::bindRecordObject(TMasterRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("b_other");
}

QString TOtherFrm::categoryTable() const
{
    return QStringLiteral("b_other_bmfl");
}

QString TOtherFrm::reportModuleName() const
{
    return QStringLiteral("数据字典");
}

bool TOtherFrm::marksModified(const QWidget *control) const
{
    // Every control but the category counts; a change of the category alone does not mark the
    // record as modified.
    return control != ui->b_cateid;
}

TRecordForm::RightsRule TOtherFrm::rightsRule() const
{
    return RightsRule::ReadOnlyView;
}
