/*
 * Edits the single row of the own company. The static entry opens the form on that row, checks the
 * right to open it, and asks before switching to a new record when the row is missing. The
 * remaining overrides cut the master form down to a record without categories and with one grid.
 */
#include "TMyCompany.h"
#include "ui_TMyCompany.h"

#include "PictureCommands.h"
#include "TRecordObject_mycompany.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

namespace {

const QString ownCompanyId = QStringLiteral("1");

} // namespace

TMyCompany::TMyCompany(QWidget *owner)
    : TMasterForm(owner)
    , ui(std::make_unique<Ui::TMyCompany>())
{
    ui->setupUi(this);
    m_pictures = new PictureCommands(ui->Panel1, ui->b_image, ui->Image1, ui->Image2, ui->Image9);
}

TMyCompany::~TMyCompany() = default;

int TMyCompany::editOwnCompany()
{
    std::unique_ptr<TMyCompany> form(CreateForRecord<TMyCompany>(nullptr, QStringLiteral("mod"), ownCompanyId,
                                                                 QStringLiteral("aa")));
    // The rights are read over the form's own connection, so the form has to exist before the
    // check. On refusal it is destroyed unseen and the caller gets Rejected.
    if (!RightsGate(*form->dataModule()->ADOConnection).mayDo(QStringLiteral("b_setcompany"), RightsGate::Action::Open))
        return QDialog::Rejected;
    // Saving a form on a missing row would store nothing; it is created
    // only when the user wants it.
    if (!form->isStored(ownCompanyId)) {
        // The form for the missing row is released before the question, so declining leaves none
        // behind and the new one never exists beside it.
        form.reset();
        if (!Vel::DialogService::askYesNo(QStringLiteral("本公司资料尚未建立，是否现在建立?")))
            return QDialog::Rejected;
        form.reset(CreateForRecord<TMyCompany>(nullptr, QStringLiteral("new"), ownCompanyId, QString()));
    }
    return Vel::DialogService::exec(form.get());
}

bool TMyCompany::isStored(const QString &id) const
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    // q_tmp is shared, so it is closed before its text is replaced and again after the answer is
    // taken; the row itself is not needed.
    q.close();
    q.setSql(QStringLiteral("select b_id from b_setcompany where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(id);
    q.open();
    const bool found = !q.isEmpty();
    q.close();
    return found;
}

std::unique_ptr<TMasterRecordObject> TMyCompany::makeRecordObject() const
{
    return std::make_unique<TRecordObject_mycompany>();
}

void TMyCompany::bindRecordObject(TMasterRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("b_setcompany");
    record.Detail1Table = record.Detail1View = QStringLiteral("b_setcompanysub");
    record.DetailList1 = ui->dxTreeList1;
}

QString TMyCompany::categoryTable() const
{
    // Empty because toolbar and start need no category here.
    return {};
}

QString TMyCompany::reportModuleName() const
{
    return QStringLiteral("公司设定");
}

QList<TRecordForm::ToolButton> TMyCompany::toolButtons() const
{
    return {
        {"SpeedButton1", Command::Save},
        {"SpeedButton6", Command::Preview},
        {"SpeedButton7", Command::Exit},
    };
}

void TMyCompany::prepareNewRecord(const QString &id, const QString &category)
{
    TMasterForm::prepareNewRecord(id, category);
    // Runs after the base, which may have set a number. An id already there stays; an empty one
    // becomes the opening id, "1" from editOwnCompany.
    if (ui->b_id->text().isEmpty())
        ui->b_id->setText(id);
}

Vel::TreeList *TMyCompany::layoutGrid() const
{
    return nullptr;
}

bool TMyCompany::opensLinks() const
{
    return false;
}

TRecordForm::ReportQueries TMyCompany::prepareReport(const QString &key)
{
    ReportQueries queries = TMasterForm::prepareReport(key);
    // No second view is bound, so the base returns q_tmp without preparing it, and it could still
    // carry the statement of isStored. The bank accounts take its place.
    queries.sheet = queries.detail;
    return queries;
}
