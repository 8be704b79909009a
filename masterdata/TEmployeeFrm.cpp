/*
 * Adds the staff file's field rules to the master form. Signals from the edits drive the contract
 * end and the leaver mark, and an event filter reads the birthday when the identity card number
 * loses focus. The signal rules are connected only after the base has started the record. Picking
 * a free number ends in the same leaver rule as typing one.
 */
#include "TEmployeeFrm.h"
#include "ui_TEmployeeFrm.h"

#include "PictureCommands.h"
#include "TRecordObject_Employee.h"
#include "Tselectghfrm.h"

#include <masterdata/routines/IdentityCard.h>

#include <platform/values/DateText.h>
#include <platform/windows/DialogService.h>

#include <QFocusEvent>

namespace {

const QString leaversCategory = QStringLiteral("离职");

QString faultMessage(const IdentityCard::Reading &reading)
{
    // Reading a fault without a message of its own falls through to the empty text; readBirthday
    // asks only after it has ruled out None.
    switch (reading.fault) {
    case IdentityCard::Fault::Length:
        return QStringLiteral("您输入的身份证号码不正确，请从新输入！");
    case IdentityCard::Fault::Characters:
        return QStringLiteral("身份证号码只能由数字组成（18位号码的最后一位可以是X），请从新输入！出生年月未改变。");
    case IdentityCard::Fault::CheckDigit:
        return QStringLiteral("身份证号码的校验位不正确，请从新输入！出生年月未改变。");
    case IdentityCard::Fault::Date:
        return QStringLiteral("身份证号码中的出生日期 %1 无效，请从新输入！出生年月未改变。").arg(reading.dateText);
    case IdentityCard::Fault::None:
        break;
    }
    return {};
}

} // namespace

TEmployeeFrm::TEmployeeFrm(QWidget *owner)
    : TMasterForm(owner)
    , ui(std::make_unique<Ui::TEmployeeFrm>())
{
    ui->setupUi(this);
    m_pictures = new PictureCommands(ui->Panel1, ui->b_image, ui->Image1, ui->Image2, ui->Image3);
    connect(ui->b_gh, &Vel::ClickEdit::buttonClicked, this, &TEmployeeFrm::pickEmployeeNumber);
    connect(ui->SpeedButton5, &QToolButton::clicked, this, &TEmployeeFrm::printContract);
    ui->SpeedButton5->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
}

TEmployeeFrm::~TEmployeeFrm() = default;

QDate TEmployeeFrm::contractEnd(const QDate &start)
{
    // Counting from the first of the month keeps every step a valid date, even for a start on 29
    // February. A start of 2024-03-15 gives 2025-03-01, then 2025-04-01, then 2025-03-31.
    return QDate(start.year() + 1, start.month(), 1).addMonths(1).addDays(-1);
}

std::unique_ptr<TMasterRecordObject> TEmployeeFrm::makeRecordObject() const
{
    return std::make_unique<TRecordObject_Employee>();
}

void TEmployeeFrm::bindRecordObject(TMasterRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("b_employee");
}

QString TEmployeeFrm::categoryTable() const
{
    return QStringLiteral("b_employee_bmfl");
}

QString TEmployeeFrm::reportModuleName() const
{
    return QStringLiteral("员工资料");
}

QList<Vel::ClickEdit *> TEmployeeFrm::commonValuePicks() const
{
    return {ui->b_gw, ui->b_department};
}

void TEmployeeFrm::startRecord(const QString &mode, const QString &id, const QString &category)
{
    TMasterForm::startRecord(mode, id, category);
    // textChanged also reports dates set by code, so a start date that was not typed moves the end
    // date as well.
    connect(ui->b_htstartdate, &QLineEdit::textChanged, this, &TEmployeeFrm::followStartDate);
    // The user's edit only: "新增" and loading a record set the number too.
    connect(ui->b_gh, &QLineEdit::textEdited, this, &TEmployeeFrm::followEmployeeNumber);
}

// Only a complete date counts: the texts on the way to it are left alone.
void TEmployeeFrm::followStartDate(const QString &text)
{
    // The format wants four-digit years and two-digit months and days: "2024-03-1" is invalid and
    // changes nothing, "2024-03-15" sets the end date.
    const QDate start = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (start.isValid())
        ui->b_htenddate->setText(Vel::DateText::format(contractEnd(start)));
}

void TEmployeeFrm::followEmployeeNumber(const QString &text)
{
    // Blanks alone count as no number, so they mark the employee as left and overwrite the
    // category.
    if (!text.trimmed().isEmpty()) {
        ui->b_ifleave->setChecked(false);
        return;
    }
    ui->b_ifleave->setChecked(true);
    ui->b_cateid->setText(leaversCategory);
}

// A number that cannot be right keeps the birthday and the focus.
void TEmployeeFrm::readBirthday()
{
    const QString number = ui->b_idcard->text();
    // An emptied number leaves the birthday as it stands and raises no message.
    if (number.trimmed().isEmpty())
        return;
    const IdentityCard::Reading reading = IdentityCard::read(number);
    if (reading.fault == IdentityCard::Fault::None) {
        ui->b_birthday->setText(Vel::DateText::format(reading.birthday));
        return;
    }
    // The message may move the focus while it is open. With the flag up, eventFilter ignores
    // focus-outs of the number field, so no second reading starts inside the first.
    m_readingBirthday = true;
    Vel::DialogService::information(faultMessage(reading), this);
    m_readingBirthday = false;
    ui->b_idcard->setFocus();
}

void TEmployeeFrm::pickEmployeeNumber()
{
    Tselectghfrm picker(dataModule(), [this](Vel::ClickEdit *edit) { pickCommonValue(edit); }, this);
    // A department already on the form preselects the picker's; an empty one leaves the picker's
    // own start value.
    if (!ui->b_department->text().isEmpty())
        picker.setDepartment(ui->b_department->text());
    if (Vel::DialogService::exec(&picker) != QDialog::Accepted)
        return;
    ui->b_gh->setText(picker.chosenNumber());
    // setText does not emit textEdited, so the leaver rule has to be run by hand for a picked
    // number.
    followEmployeeNumber(ui->b_gh->text());
    ui->b_department->setText(picker.department());
}

// The contract in force is stored with the next save.
void TEmployeeFrm::printContract()
{
    if (!Vel::DialogService::askYesNo(QStringLiteral("是否打印合同!"), this))
        return;
    // Checked before the preview starts and only after the user agreed; declining leaves the
    // contract as it was.
    ui->b_ifsx->setChecked(true);
    previewAs(QStringLiteral("员工合同"));
}

bool TEmployeeFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->b_idcard && event->type() == QEvent::FocusOut && !m_readingBirthday) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window or a menu taking the focus is no leaving of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            readBirthday();
    }
    // The event goes on to the base whether or not a birthday was read, so the edit still handles
    // its own loss of focus.
    return TMasterForm::eventFilter(watched, event);
}
