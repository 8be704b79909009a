/*
 * Prompts for the access code: a filter on Edit1 tests the text at each key press that types
 * something, a match closes the dialog through accept(), and done() settles the outcome the caller
 * reads.
 */
#include "TForm2.h"
#include "ui_TForm2.h"

#include "AccessCode.h"

#include <QKeyEvent>

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::TForm2>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->Edit1->installEventFilter(this);
}

TForm2::~TForm2() = default;

void TForm2::showEvent(QShowEvent *event)
{
    m_outcome = Open;
    QDialog::showEvent(event);
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // Like a key-press handler: the key is not yet part of the text, and keys
    // that type nothing (Shift alone) do not count.
    if (watched == m_ui->Edit1 && event->type() == QEvent::KeyPress
        && !static_cast<QKeyEvent *>(event)->text().isEmpty()) {
        Edit1KeyPress();
        // The key that triggered the match is swallowed, so neither the edit nor the dialog acts
        // on it after closing.
        if (m_outcome == Accepted)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::Edit1KeyPress()
{
    if (AccessCode::matches(m_ui->Edit1->text())) {
        // Set before accept(), which calls done(): done() would otherwise record Closed.
        m_outcome = Accepted;
        accept();
    }
}

void TForm2::done(int result)
{
    if (m_outcome != Accepted)
        m_outcome = Closed;
    QDialog::done(m_outcome == Accepted ? QDialog::Accepted : result);
}
