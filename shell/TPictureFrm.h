#pragma once

#include <QWidget>

#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QTimer;

namespace Vel {
class WebView;
}

namespace Ui {
class TPictureFrm;
}

// The home page inside the main window: the main menu a second time as a
// side bar of its groups and a list of each group's commands, or a web page.
// Which of the two it shows at start is the "Show" setting of Web.ini.
class TPictureFrm : public QWidget
{
    Q_OBJECT

public:
    // Reads its commands from the given menu, as it is when a group is listed.
    explicit TPictureFrm(QMenuBar *menu, QWidget *parent = nullptr);
    ~TPictureFrm() override;

    // Opens the home page in the MDI area; it stays until the program ends.
    static QMdiSubWindow *open(QMenuBar *menu, QMdiArea *area);

    // The page shipped with the program, used until a home page is set.
    static QString defaultAddress();
    bool showsWebPage() const;
    // The web page, once one has been asked for.
    const Vel::WebView *webPage() const { return WebBrowser1; }

signals:
    // The web page finished loading (or stopped).
    void webPageLoaded();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void fitToWorkspace();
    void dxSideBar1ItemClick(int index);
    void ListView1DblClick();
    void Go();
    void ComboBox1Click();
    void Panel3Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void Timer1Timer();
    void WebBrowser1ProgressChange(int progress, int progressMax);
    void showBusy(bool busy);
    void showWebPage(bool web);
    Vel::WebView *webBrowser();
    QList<QAction *> groups() const;

    std::unique_ptr<Ui::TPictureFrm> m_ui;
    QMenuBar *m_menu;
    QTimer *Timer1;
    Vel::WebView *WebBrowser1 = nullptr; // made on first use, owned by its holder
    bool m_shown = false;
    QWidget *m_workspace = nullptr; // the MDI area's viewport
    QRect m_fitted;
};
