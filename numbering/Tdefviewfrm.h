#pragma once

#include <QDialog>

#include <memory>

class AutoIdRuleModel;
class TDMObj;

namespace Ui {
class Tdefviewfrm;
}

// The numbering-rule editor: every row of s_AutoID in a grid. A row's edits
// are written when the user leaves the row, on "保存" and on "确认"; "取消",
// "退出" and closing drop the unwritten edits of the current row. "保存" takes
// the focus when clicked, so that an open cell editor hands its text over
// first.
class Tdefviewfrm : public QDialog
{
    Q_OBJECT

public:
    // Reads the rules at once; throws Vel::DatabaseError.
    explicit Tdefviewfrm(TDMObj *dataModule, QWidget *parent = nullptr);
    ~Tdefviewfrm() override;

    void accept() override;
    void done(int result) override;

private:
    void SpeedButton1Click();
    void rowLeft(int row);
    // Writes the pending edits of the row; on a refusal shows the database's
    // message, keeps the edits and returns false.
    bool postRow(int row);
    int currentRow() const;

    std::unique_ptr<Ui::Tdefviewfrm> ui;
    TDMObj *m_dataModule;
    AutoIdRuleModel *m_model;
    bool m_returning = false;
    bool m_readOnly = true; // nothing is written unless the right is full
};
