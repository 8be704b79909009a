/*
 * Runs the login while the main window is being built and puts off the slower part of the start.
 * The constructor wires the menu first and then logs in, which adapts the menu to the user. Saving
 * the user id and making the record factory wait for completeStart, reached from the first paint,
 * a menu command or the startup report, whichever comes first. Child windows live in the MDI area,
 * which is registered with MdiWorkspace so that other code can reach it.
 */
#include "TMainFrm.h"

#include "ui_TMainFrm.h"

#include "Edition.h"
#include "WebSettings.h"

#include <masterdata/Rosterkeep.h>
#include <outside/greeterpane/Greeterpane.h>
#include <outside/signgate/Signgate.h>

#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/FirstPaint.h>
#include <platform/windows/MdiWorkspace.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>

TMainFrm::TMainFrm(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::TMainFrm>())
    , m_commands(this)
{
    m_ui->setupUi(this);
    setWindowTitle(programTitle());
    // ShowFormIfOpen finds the area through this registration, so it must be in place before a
    // command can run.
    Vel::MdiWorkspace::setArea(m_ui->mdiArea);

    m_commands.connectMenu(m_ui->MainMenu1);
    connect(m_ui->web, &QAction::triggered, this, &TMainFrm::webClick);
    // The captions say the opposite of what the names suggest; the captions win.
    connect(m_ui->Tile1, &QAction::triggered, m_ui->mdiArea, &QMdiArea::cascadeSubWindows);
    connect(m_ui->Cascade1, &QAction::triggered, m_ui->mdiArea, &QMdiArea::tileSubWindows);
    connect(m_ui->N28, &QAction::triggered, this, &QWidget::showMinimized);
    connect(m_ui->Arrangeicons1, &QAction::triggered, this, &TMainFrm::minimizeAllChildren);
    connect(m_ui->window1, &QMenu::aboutToShow, this, &TMainFrm::listChildWindows);

    // The login comes last, when the menu it adapts has been built and connected.
    FormCreate();
}

TMainFrm::~TMainFrm() = default;

QMdiArea *TMainFrm::mdiArea() const
{
    return m_ui->mdiArea;
}

void TMainFrm::FormCreate()
{
    LoginUserID = do_login();
    // An empty id also keeps completeStart from doing its work, so a failed login never reaches
    // global.ini.
    if (LoginUserID.isEmpty())
        return;
    do_setmainmenu(m_ui->MainMenu1, LoginUserID);
}

void TMainFrm::completeStart()
{
    // The order of the tests matters: with an empty id the flag stays false. Otherwise exchange
    // sets it before the work begins, so a call that arrives while the factory is being made
    // returns at once.
    if (LoginUserID.isEmpty() || std::exchange(m_startCompleted, true))
        return;
    SaveUserID(LoginUserID);
    Adapter.reset(CreateObj(qApp, screen()));
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window restored by the desktop is not shown anew.
    if (!event->spontaneous())
        FormShow();
}

void TMainFrm::FormShow()
{
    // setChecked does not emit triggered, so webClick does not run and the setting is not written
    // back.
    m_ui->web->setChecked(WebSettings::showWebPage());
    ShowWelcome();
    // Writing global.ini waits for the disk and the factory opens a
    // connection of its own: the window is painted first.
    if (!m_startCompleted)
        Vel::FirstPaint::then(this, this, [this] { completeStart(); });
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    const auto answer = Vel::DialogService::message(Vel::DialogService::Kind::Confirmation,
                                                    QStringLiteral("您真的要退出系统吗?"),
                                                    QMessageBox::Yes | QMessageBox::No,
                                                    QMessageBox::NoButton, this);
    // Only a clear Yes ends the program; a question dismissed in another way counts as No.
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // Other top-level windows (report centre, about box) end with the program.
    QCoreApplication::quit();
}

void TMainFrm::FitActiveChild()
{
    Vel::MdiWorkspace::fitActiveWindow();
}

void TMainFrm::SaveUserID(const QString &userId)
{
    Vel::IniFile global(Vel::AppPaths::programFile(QStringLiteral("global.ini")));
    global.writeString(QStringLiteral("global"), QStringLiteral("UserID"), userId);
    global.flush();
}

void TMainFrm::webClick()
{
    // The action has already flipped its check mark; only the next start
    // changes.
    WebSettings::setShowWebPage(m_ui->web->isChecked());
}

void TMainFrm::minimizeAllChildren()
{
    // The list is a copy, so a change of the active child during minimising does not disturb the
    // loop.
    const QList<QMdiSubWindow *> children = m_ui->mdiArea->subWindowList();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->showMinimized();
}

void TMainFrm::listChildWindows()
{
    // The window entries are rebuilt each time the menu opens. The member list is emptied first,
    // so it keeps no pointers to deleted actions, and deleting an action also removes it from the
    // menu.
    qDeleteAll(std::exchange(m_childWindowActions, {}));
    const QList<QMdiSubWindow *> children = m_ui->mdiArea->subWindowList();
    if (children.isEmpty())
        return;
    // The separator is kept with the entries so that the next opening removes it too.
    m_childWindowActions << m_ui->window1->addSeparator();
    QMdiSubWindow *current = m_ui->mdiArea->currentSubWindow();
    for (QMdiSubWindow *child : children) {
        QAction *action = m_ui->window1->addAction(child->windowTitle());
        action->setCheckable(true);
        action->setChecked(child == current);
        // With the child as context, the connection ends when the child is destroyed, so the entry
        // cannot activate a window that is gone.
        connect(action, &QAction::triggered, child, [child] { Vel::MdiWorkspace::activate(child); });
        m_childWindowActions << action;
    }
}
