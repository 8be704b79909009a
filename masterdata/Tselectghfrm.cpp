/*
 * Offers the unused employee numbers of one department. Each change of the department edit, typed,
 * picked or set by code, runs listFreeNumbers, which reads the department's range, subtracts the
 * numbers employees hold and fills the list. choose keeps the selected number and accepts the
 * dialog, after which the caller reads it through chosenNumber.
 */
#include "Tselectghfrm.h"
#include "ui_Tselectghfrm.h"

#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QSet>

Tselectghfrm::Tselectghfrm(TDMObj *dataModule, std::function<void(Vel::ClickEdit *)> pickDepartment, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tselectghfrm>())
    , m_dataModule(dataModule)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // textChanged also fires for setText, unlike textEdited, so setDepartment needs no listing
    // call of its own.
    connect(ui->b_department, &QLineEdit::textChanged, this, &Tselectghfrm::listFreeNumbers);
    connect(ui->b_department, &Vel::ClickEdit::buttonClicked, this,
            [this, pick = std::move(pickDepartment)] { pick(ui->b_department); });
    connect(ui->Button1, &QPushButton::clicked, this, &Tselectghfrm::choose);
    connect(ui->ListBox1, &QListWidget::itemDoubleClicked, this, &Tselectghfrm::choose);
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

Tselectghfrm::~Tselectghfrm() = default;

QString Tselectghfrm::department() const
{
    return ui->b_department->text();
}

void Tselectghfrm::setDepartment(const QString &department)
{
    ui->b_department->setText(department);
}

QStringList Tselectghfrm::freeNumbers() const
{
    QStringList numbers;
    for (int row = 0; row < ui->ListBox1->count(); ++row)
        numbers << ui->ListBox1->item(row)->text();
    return numbers;
}

// The range's numbers that no employee holds; the taken ones are read once,
// not number by number.
void Tselectghfrm::listFreeNumbers()
{
    // Emptied before any check, so an early return leaves no numbers of the previous department
    // behind.
    ui->ListBox1->clear();
    const QString department = ui->b_department->text();
    if (department.isEmpty())
        return;
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select ghfrom, ghto from s_setworkshop where workshop=:workshop"));
    q.paramByName(QStringLiteral("workshop")).setString(department);
    q.open();
    if (q.isEmpty())
        return;
    const qint64 from = q.fieldByName(QStringLiteral("ghfrom")).asInteger();
    const qint64 to = q.fieldByName(QStringLiteral("ghto")).asInteger();
    // Both ends belong to the range, so it holds to - from + 1 numbers. 1 to 100000 gives 99999
    // and is listed; 1 to 100001 gives 100000 and is refused.
    if (to - from >= maxRange) {
        Vel::DialogService::information(QStringLiteral("部门“%1”的工号范围 %2 至 %3 超过 %4 个号码，请管理员检查工号范围。")
                                            .arg(department)
                                            .arg(from)
                                            .arg(to)
                                            .arg(maxRange),
                                        this);
        return;
    }

    // The range is already copied into from and to, so the query can be reused.
    q.close();
    q.setSql(QStringLiteral("select b_gh from b_employee where b_gh is not null"));
    q.open();
    QSet<QString> taken;
    for (q.first(); !q.eof(); q.next())
        taken.insert(q.fieldByName(QStringLiteral("b_gh")).asString().trimmed());
    q.close();

    QStringList free;
    // Numbers are compared as text. With 100 to 103 and 101 taken, the list shows 100, 102 and
    // 103; a range whose end lies below its start gives an empty list.
    for (qint64 number = from; number <= to; ++number) {
        const QString text = QString::number(number);
        if (!taken.contains(text))
            free << text;
    }
    ui->ListBox1->addItems(free);
}

void Tselectghfrm::choose()
{
    const QListWidgetItem *item = ui->ListBox1->currentItem();
    // A list can have a current item that is not selected, so both are checked; without a
    // selection the dialog stays open.
    if (!item || !item->isSelected())
        return;
    // Stored before accept, so the number is in place when the dialog reports its result.
    m_chosen = item->text();
    accept();
}
