#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QCloseEvent;
class QKeyEvent;
class QWidget;

// Chains a record object into a form's key and close handling. Keys pressed
// anywhere in the form reach onShortCut before the form's own handling; a
// key it reports as handled goes no further. Hooks installed later see a key
// first. The hook is a child of the form and goes with it.
class TFormHook : public QObject
{
    Q_OBJECT

public:
    using ShortCutHandler = std::function<bool(QKeyEvent *)>;
    using CloseHandler = std::function<void(QCloseEvent *)>;

    TFormHook(QWidget *form, ShortCutHandler onShortCut, CloseHandler onClose);
    ~TFormHook() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isKeyForForm(QObject *object) const;

    QPointer<QWidget> m_form;
    ShortCutHandler m_onShortCut;
    CloseHandler m_onClose;
};
