#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAbout;
}

// The about window: animation, description, the installation's user and
// company, version, a rights line, support mail and the web link.
class TAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TAbout(QWidget *owner = nullptr);
    ~TAbout() override;

    void setTexts(const QString &description, const QString &userName, const QString &companyName,
                  const QString &version);
    void setRightsLine(const QString &line);

    // "版权所有", a blank, the date, three blanks and the rights holder.
    static QString rightsLine(const QString &rightsDate, const QString &rightsHolder);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Button1Click();
    void Label12Click();

    std::unique_ptr<Ui::TAbout> m_ui;
};
