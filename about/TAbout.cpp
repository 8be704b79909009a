/*
 * Fills a fixed-size about window and wires up its controls. The constructor builds the form and
 * reads the web address once into the link label, which later clicks open as it stands; the
 * support address is read at each click instead. The caller supplies the other texts, and showing
 * or hiding the window starts or stops the animation.
 */
#include "TAbout.h"

#include "ui_TAbout.h"

#include "AboutSettings.h"

#include <platform/system/AppPaths.h>
#include <platform/system/UrlOpener.h>

#include <QMouseEvent>
#include <QScreen>

TAbout::TAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::TAbout>())
{
    m_ui->setupUi(this);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    setFixedSize(565, 446);

    m_ui->Label12->setText(AboutSettings::webAddress());
    // Mouse events for Label12 reach eventFilter first, which turns a left release into
    // Label12Click.
    m_ui->Label12->installEventFilter(this);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TAbout::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TAbout::~TAbout() = default;

void TAbout::setTexts(const QString &description, const QString &userName, const QString &companyName,
                      const QString &version)
{
    m_ui->CR_Desc->setPlainText(description);
    m_ui->Name->setText(userName);
    m_ui->Company->setText(companyName);
    m_ui->Version->setText(version);
}

void TAbout::setRightsLine(const QString &line)
{
    m_ui->ID->setText(line);
}

QString TAbout::rightsLine(const QString &rightsDate, const QString &rightsHolder)
{
    return QStringLiteral("版权所有 ") + rightsDate + QStringLiteral("   ") + rightsHolder;
}

void TAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs at every show. With an available area of 1920 by 1040 at the origin, the centres are
    // (959, 519) and (282, 222), so the window moves to (677, 297).
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
    m_ui->Panel2->play(Vel::AppPaths::programPath(QStringLiteral("About.avi")));
}

void TAbout::hideEvent(QHideEvent *event)
{
    // A closed window stays with its owner; its animation does not go on.
    m_ui->Panel2->stop();
    QDialog::hideEvent(event);
}

bool TAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, as only mouse events may be read as QMouseEvent.
    if (watched == m_ui->Label12 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label12Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAbout::Button1Click()
{
    Vel::UrlOpener::openMail(AboutSettings::supportMail());
}

void TAbout::Label12Click()
{
    Vel::UrlOpener::openWeb(m_ui->Label12->text());
}
