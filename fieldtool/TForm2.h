#pragma once


#include <QDialog>

#include <memory>

namespace Ui {
class TForm2;
}

// The access prompt "输入口令". The code is taken at the key pressed after
// its last letter (typically Enter); any other way of closing the prompt
// leaves the outcome Closed, which ends the program.
class TForm2 : public QDialog
{
    Q_OBJECT

public:
    enum Outcome { Accepted = 1, Open = 2, Closed = 7 };

    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    Outcome outcome() const { return m_outcome; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Edit1KeyPress();

    std::unique_ptr<Ui::TForm2> m_ui;
    Outcome m_outcome = Open;
};
