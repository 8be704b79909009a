#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Walks the focus through a record form with Enter and the arrow keys: Enter
// goes to the next control in tab order, an arrow to the nearest control in
// its direction (by on-screen geometry), unless the focused control uses the
// key itself (a memo's caret, a grid's rows and columns, a combo's text).
//
// It watches key presses application-wide and acts only on those whose
// focused widget lies on its form; an in-place editor of a grid counts as
// the grid. Owned by the form it serves.
class TMoveCursor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(QWidget *Form READ form WRITE setForm)

public:
    explicit TMoveCursor(QObject *owner);
    ~TMoveCursor() override;

    QWidget *form() const { return m_form; }
    void setForm(QWidget *form);

    bool Active = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Direction { Left, Up, Right, Down };

    // True when the key was used (the focus moved, or it must not reach C).
    bool handleKey(QWidget *focused, int key);
    static bool keepsKey(QWidget *c, Direction direction);
    bool moveFocus(QWidget *c, Direction direction);
    void moveToNextInTabOrder(QWidget *c);
    bool isCandidate(QWidget *w, QWidget *c) const;

    QPointer<QWidget> m_form;
};
