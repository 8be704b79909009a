#pragma once

#include "ModuleCommands.h"

#include <QMainWindow>

#include <memory>

class IRecordInterFace;
class QMdiArea;

namespace Ui {
class TMainFrm;
}

// The program's main window: an MDI frame whose menu is the way into every
// function. Creating it runs the login.
class TMainFrm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    // Empty when the login failed; the window must then not be used.
    QString loginUserId() const { return LoginUserID; }
    QMdiArea *mdiArea() const;

    void FitActiveChild();
    void SaveUserID(const QString &userId);
    // The rest of a successful login's start, which the window's first paint
    // does not wait for: global.ini and Rosterkeep's factory. Runs once,
    // after that paint or before a command that comes sooner.
    void completeStart();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void webClick();
    void minimizeAllChildren();
    void listChildWindows();

    std::unique_ptr<Ui::TMainFrm> m_ui;
    ModuleCommands m_commands;
    std::unique_ptr<IRecordInterFace> Adapter; // Rosterkeep's record factory
    QString LoginUserID;
    bool m_startCompleted = false;
    QList<QAction *> m_childWindowActions;
};
