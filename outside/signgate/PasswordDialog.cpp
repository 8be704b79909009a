/*
 * Runs one form in two modes: setting a first password, or replacing an existing one after
 * checking the old. Accepting goes through check(), which only compares the input, and then
 * store(), which writes through the account store. The dialog closes as accepted only when both
 * succeed; otherwise it shows the refusal and stays open with its password fields emptied.
 */
#include "PasswordDialog.h"

#include "AccountStore.h"

#include <platform/windows/DialogService.h>

PasswordDialog::PasswordDialog(Mode mode, AccountStore &store, const QString &userId, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_store(store)
    , m_userId(userId)
{
    m_ui.setupUi(this);
    const bool change = mode == Mode::Change;
    m_ui.oldPasswordLabel->setVisible(change);
    m_ui.oldPassword->setVisible(change);
    setWindowTitle(change ? QStringLiteral("修改口令") : QStringLiteral("设置口令"));
    m_ui.hint->setText(change ? QStringLiteral("请输入原口令和新口令。")
                              : QStringLiteral("帐号 %1 还没有口令，请先设置口令。").arg(userId));
}

void PasswordDialog::accept()
{
    QString refusal = check();
    // Nothing is written until check() has passed. False from store() means that the first
    // password was not set.
    if (refusal.isEmpty() && !store())
        refusal = QStringLiteral("口令已被设置，请重新登录。");
    if (!refusal.isEmpty()) {
        Vel::DialogService::error(refusal, this);
        m_ui.oldPassword->clear();
        m_ui.newPassword->clear();
        m_ui.confirmPassword->clear();
        // The user starts again from the first field the dialog shows.
        (m_mode == Mode::Change ? m_ui.oldPassword : m_ui.newPassword)->setFocus();
        return;
    }
    QDialog::accept();
}

QString PasswordDialog::check() const
{
    // In First mode the old password field is hidden, so it is not looked at.
    if (m_mode == Mode::Change) {
        if (!m_store.verify(m_store.find(m_userId), m_ui.oldPassword->text()))
            return QStringLiteral("原口令不正确！");
    }
    if (m_ui.newPassword->text().isEmpty())
        return QStringLiteral("口令不能为空！");
    if (m_ui.newPassword->text() != m_ui.confirmPassword->text())
        return QStringLiteral("两次输入的口令不一致！");
    return {};
}

bool PasswordDialog::store()
{
    // Only First can report a refusal; Change returns true unless changePassword() throws.
    if (m_mode == Mode::First)
        return m_store.setFirstPassword(m_userId, m_ui.newPassword->text());
    m_store.changePassword(m_userId, m_ui.newPassword->text());
    return true;
}
