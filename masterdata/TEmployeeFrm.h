#pragma once

#include "TMasterForm.h"

class PictureCommands;

namespace Ui {
class TEmployeeFrm;
}

// "员工资料": one employment contract of the staff file with the photo. The
// birthday is read from the identity card number, the contract end date
// follows a typed start date, an employee without number has left ("离职"),
// free numbers of a department are offered, and the contract is printed.
class TEmployeeFrm : public TMasterForm
{
    Q_OBJECT

public:
    explicit TEmployeeFrm(QWidget *owner = nullptr);
    ~TEmployeeFrm() override;

    PictureCommands *pictureCommands() const { return m_pictures; }

    // The last day of the month twelve months after the start's month.
    static QDate contractEnd(const QDate &start);

    // The toolbar's and the number button's commands.
    void printContract();
    void pickEmployeeNumber();

protected:
    std::unique_ptr<TMasterRecordObject> makeRecordObject() const override;
    void bindRecordObject(TMasterRecordObject &record) override;
    QString categoryTable() const override;
    QString reportModuleName() const override;
    QList<Vel::ClickEdit *> commonValuePicks() const override;
    // The rules start once the record is there: loading never runs them.
    void startRecord(const QString &mode, const QString &id, const QString &category) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followStartDate(const QString &text);
    void followEmployeeNumber(const QString &text);
    void readBirthday();

    std::unique_ptr<Ui::TEmployeeFrm> ui;
    PictureCommands *m_pictures = nullptr;
    bool m_readingBirthday = false;
};
