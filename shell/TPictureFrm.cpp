#include "TPictureFrm.h"

#include "ui_TPictureFrm.h"

#include "Edition.h"
#include "WebSettings.h"

#include <platform/media/WebView.h>
#include <platform/system/AppPaths.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/FirstPaint.h>
#include <platform/windows/MdiWorkspace.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>

namespace {

// The pictures of the side bar and the command list: image 1 is a command,
// images 2 and up are the menu groups in order, each in a colour of its own.
QIcon image(int index)
{
    static const QColor colours[] = {{46, 125, 50}, {21, 101, 192}, {0, 131, 143}, {106, 27, 154},
                                     {239, 108, 0}, {173, 20, 87},  {69, 90, 100},  {121, 85, 72}};
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = index < 2 ? QColor(30, 90, 170) : colours[(index - 2) % std::size(colours)];
    QLinearGradient shade(0, 0, 0, 32);
    shade.setColorAt(0, colour.lighter(140));
    shade.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setBrush(Qt::white);
    if (index < 2) {
        // A sheet with lines: a command that opens something.
        p.drawRect(QRectF(9, 6, 14, 20));
        p.setPen(QPen(colour, 1.5));
        for (int y = 11; y <= 21; y += 5)
            p.drawLine(QPointF(12, y), QPointF(20, y));
    } else {
        // A folder: a group of commands.
        QPainterPath folder;
        folder.moveTo(6, 10);
        folder.lineTo(13, 10);
        folder.lineTo(15, 12);
        folder.lineTo(26, 12);
        folder.lineTo(26, 24);
        folder.lineTo(6, 24);
        folder.closeSubpath();
        p.drawPath(folder);
    }
    return QIcon(pixmap);
}

} // namespace

TPictureFrm::TPictureFrm(QMenuBar *menu, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TPictureFrm>())
    , m_menu(menu)
    , Timer1(new QTimer(this))
{
    m_ui->setupUi(this);
    m_ui->Label1->setText(QStringLiteral("W/7-外贸业务管理系统--") + editionName());
    m_ui->dxSideBar1->setGroupCaption(QStringLiteral("W/7系统"));

    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // The bars keep the desktop's colours on the black page.
    QPalette desktop = palette();
    desktop.setBrush(QPalette::Window, QApplication::palette().window());
    for (QWidget *bar : {static_cast<QWidget *>(m_ui->addressBar), static_cast<QWidget *>(m_ui->footer)}) {
        bar->setPalette(desktop);
        bar->setAutoFillBackground(true);
    }

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);

    connect(m_ui->dxSideBar1, &Vel::SideBar::itemClicked, this, &TPictureFrm::dxSideBar1ItemClick);
    connect(m_ui->ListView1, &QListWidget::itemActivated, this, &TPictureFrm::ListView1DblClick);
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, &TPictureFrm::Go);
    connect(m_ui->SpeedButton2, &QToolButton::clicked, this, &TPictureFrm::SpeedButton2Click);
    connect(m_ui->SpeedButton3, &QToolButton::clicked, this, &TPictureFrm::SpeedButton3Click);
    connect(m_ui->ComboBox1, &QComboBox::activated, this, &TPictureFrm::ComboBox1Click);
    connect(Timer1, &QTimer::timeout, this, &TPictureFrm::Timer1Timer);
    // Enter is taken before the combo box sees it, which would otherwise
    // also report a choice from the list. The box holds the focus for its
    // edit, but a key sent to the edit itself is caught too.
    m_ui->ComboBox1->installEventFilter(this);
    m_ui->ComboBox1->lineEdit()->installEventFilter(this);
    m_ui->Panel3->installEventFilter(this);
}

TPictureFrm::~TPictureFrm()
{
    // The web view goes with the page's children, after the page itself:
    // what it reports on its way out goes nowhere.
    if (WebBrowser1) {
        WebBrowser1->busyChanged = nullptr;
        WebBrowser1->progressChanged = nullptr;
    }
}

QMdiSubWindow *TPictureFrm::open(QMenuBar *menu, QMdiArea *area)
{
    auto *page = new TPictureFrm(menu);
    QMdiSubWindow *child = area->addSubWindow(
        page, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint);
    child->show();
    return child;
}

QString TPictureFrm::defaultAddress()
{
    return QUrl::fromLocalFile(Vel::AppPaths::programPath(QStringLiteral("homepage/index.html"))).toString();
}

bool TPictureFrm::showsWebPage() const
{
    return !m_ui->webHolder->isHidden();
}

Vel::WebView *TPictureFrm::webBrowser()
{
    // The web engine costs a start of its own: made when a page is first
    // asked for, so the command list never starts it.
    if (!WebBrowser1) {
        WebBrowser1 = Vel::WebView::create(m_ui->webHolder);
        if (!WebBrowser1) {
            Vel::DialogService::error(QStringLiteral("无法载入网页组件，网页不能显示。"));
            return nullptr;
        }
        WebBrowser1->widget()->setObjectName(QStringLiteral("WebBrowser1"));
        m_ui->webLayout->addWidget(WebBrowser1->widget());
        WebBrowser1->progressChanged = [this](int progress, int progressMax) {
            WebBrowser1ProgressChange(progress, progressMax);
        };
        WebBrowser1->busyChanged = [this](bool busy) { showBusy(busy); };
    }
    return WebBrowser1;
}

void TPictureFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restore from the minimised state shows the page again; the page is
    // set up once.
    if (!std::exchange(m_shown, true))
        FormShow();
}

void TPictureFrm::closeEvent(QCloseEvent *event)
{
    // The home page stays until the program ends: closing it minimises it.
    event->ignore();
    if (auto *child = qobject_cast<QMdiSubWindow *>(parentWidget()))
        child->showMinimized();
}

bool TPictureFrm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_ui->ComboBox1 || watched == m_ui->ComboBox1->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Go();
            return true;
        }
    } else if (watched == m_workspace && event->type() == QEvent::Resize) {
        if (parentWidget()->geometry() == m_fitted && !parentWidget()->isMinimized())
            fitToWorkspace();
    } else if (watched == m_ui->Panel3 && event->type() == QEvent::MouseButtonRelease) {
        Panel3Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QList<QAction *> TPictureFrm::groups() const
{
    QList<QAction *> groups;
    const QList<QAction *> topLevel = m_menu->actions();
    for (QAction *action : topLevel) {
        if (action->menu())
            groups << action;
    }
    return groups;
}

void TPictureFrm::FormShow()
{
    const QList<QAction *> menuGroups = groups();
    for (int i = 0; i < menuGroups.size(); ++i)
        m_ui->dxSideBar1->addItem(menuGroups.at(i)->text(), image(i + 2));

    if (auto *child = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // The desktop maximises the main window some time after it is shown:
        // the page follows the workspace until the user places it himself.
        m_workspace = child->mdiArea()->viewport();
        m_workspace->installEventFilter(this);
        fitToWorkspace();
    }

    const bool web = WebSettings::showWebPage();
    showWebPage(web);
    if (web) {
        m_ui->ComboBox1->setEditText(WebSettings::homePage(defaultAddress()));
        Timer1->start();
    } else if (m_ui->dxSideBar1->count() > 0) {
        dxSideBar1ItemClick(0);
    }
    // The movie and the web page are slow to start: the main window is
    // painted first.
    Vel::FirstPaint::then(this, this, [this, web] {
        m_ui->Panel3->play(Vel::AppPaths::programPath(QStringLiteral("w7.avi")));
        if (web)
            Go();
    });
}

void TPictureFrm::fitToWorkspace()
{
    auto *child = qobject_cast<QMdiSubWindow *>(parentWidget());
    Vel::MdiWorkspace::fitWindow(child);
    m_fitted = child->geometry();
}

void TPictureFrm::dxSideBar1ItemClick(int index)
{
    showWebPage(false);
    m_ui->ListView1->clear();

    const QString caption = m_ui->dxSideBar1->itemCaption(index);
    const QList<QAction *> menuGroups = groups();
    const auto group = std::find_if(menuGroups.cbegin(), menuGroups.cend(),
                                    [&caption](const QAction *action) { return action->text() == caption; });
    if (group == menuGroups.cend())
        return;
    // Commands that the login disabled are left out.
    const QList<QAction *> commands = (*group)->menu()->actions();
    for (const QAction *command : commands) {
        if (!command->isSeparator() && command->text() != u"-" && command->isEnabled())
            new QListWidgetItem(image(1), command->text(), m_ui->ListView1);
    }
    // Placed now rather than when the list is next painted, which would
    // paint it a second time (at start, right after the window's first paint).
    m_ui->ListView1->doItemsLayout();
}

void TPictureFrm::ListView1DblClick()
{
    const QListWidgetItem *selected = m_ui->ListView1->currentItem();
    if (!selected)
        return;
    // Every command of that caption runs, as the menu would run it; a
    // disabled one does nothing.
    const QString caption = selected->text();
    const QList<QAction *> menuGroups = groups();
    for (const QAction *group : menuGroups) {
        const QList<QAction *> commands = group->menu()->actions();
        for (QAction *command : commands) {
            if (!command->isSeparator() && command->text() == caption)
                command->trigger();
        }
    }
}

void TPictureFrm::Go()
{
    const QString address = m_ui->ComboBox1->currentText();
    if (m_ui->ComboBox1->findText(address, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        m_ui->ComboBox1->addItem(address);
    showWebPage(true);
    m_ui->Gauge1->setValue(0);
    if (Vel::WebView *browser = webBrowser())
        browser->navigate(address);
}

void TPictureFrm::ComboBox1Click()
{
    // A visited address chosen again: no new history entry, the gauge and
    // the view stay as they are.
    if (Vel::WebView *browser = webBrowser())
        browser->navigate(m_ui->ComboBox1->currentText());
}

void TPictureFrm::Panel3Click()
{
    m_ui->ComboBox1->setEditText(defaultAddress());
    Go();
}

void TPictureFrm::SpeedButton2Click()
{
    WebSettings::setHomePage(m_ui->ComboBox1->currentText());
}

void TPictureFrm::SpeedButton3Click()
{
    m_ui->ComboBox1->setEditText(WebSettings::homePage(defaultAddress()));
    Go();
}

void TPictureFrm::Timer1Timer()
{
    // The page opened at start gets ten seconds, once.
    if (WebBrowser1 && WebBrowser1->isBusy())
        WebBrowser1->stop();
    Timer1->stop();
}

void TPictureFrm::WebBrowser1ProgressChange(int progress, int progressMax)
{
    if (progressMax <= 0)
        return;
    m_ui->Gauge1->setMaximum(progressMax);
    m_ui->Gauge1->setValue(progress);
}

void TPictureFrm::showBusy(bool busy)
{
    // Only the home page waits; menus and other windows keep working.
    if (busy) {
        setCursor(Qt::WaitCursor);
        return;
    }
    unsetCursor();
    emit webPageLoaded();
}

void TPictureFrm::showWebPage(bool web)
{
    m_ui->ListView1->setVisible(!web);
    m_ui->webHolder->setVisible(web);
}
