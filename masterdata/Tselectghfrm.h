#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class TDMObj;

namespace Ui {
class Tselectghfrm;
}

namespace Vel {
class ClickEdit;
}

// "请选择工号": the employee numbers of a department's range (s_setworkshop)
// that no employee holds, ascending. Accepted with a number chosen.
class Tselectghfrm : public QDialog
{
    Q_OBJECT

public:
    // Reads on the data module's connection; pickDepartment is the common-
    // value pick of the department edit.
    Tselectghfrm(TDMObj *dataModule, std::function<void(Vel::ClickEdit *)> pickDepartment, QWidget *parent = nullptr);
    ~Tselectghfrm() override;

    QString department() const;
    // Lists the department's free numbers.
    void setDepartment(const QString &department);
    QStringList freeNumbers() const;
    // The number chosen by "确认" or a double click.
    QString chosenNumber() const { return m_chosen; }

    // A range of more numbers than this is a typing error of the range, not
    // a department: it is refused with a message instead of listed.
    static constexpr qint64 maxRange = 100000;

private:
    void listFreeNumbers();
    void choose();

    std::unique_ptr<Ui::Tselectghfrm> ui;
    TDMObj *m_dataModule;
    QString m_chosen;
};
