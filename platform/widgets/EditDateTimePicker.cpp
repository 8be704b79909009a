/*
 * Adds a drop-down month calendar to the button edit and checks the typed date when the focus
 * leaves. The calendar is built on first use and then kept; a picked date is written back through
 * the same formatter that the check uses. The check can also be run on the focused field from
 * outside, and its last verdict stays readable. A flag and the popup's visibility keep the field's
 * own windows from setting off the check.
 */
#include "EditDateTimePicker.h"

#include <platform/values/DateText.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QMdiArea>
#include <QScreen>
#include <QVBoxLayout>

namespace Vel {

namespace {

// The window whose client area bounds the calendar: the form, or for an
// MDI child the main window around the MDI area.
QWidget *containerOf(QWidget *field)
{
    QWidget *top = field->window();
    // An MDI child is a plain widget inside the main window, so the walk up the parents looks for
    // the area around it.
    for (QWidget *w = field; w; w = w->parentWidget()) {
        if (qobject_cast<QMdiArea *>(w))
            return w->window();
    }
    return top;
}

} // namespace

EditDateTimePicker::EditDateTimePicker(QWidget *parent)
    : ClickEdit(parent)
{
    connect(this, &ClickEdit::buttonClicked, this, &EditDateTimePicker::showCalendar);
}

EditDateTimePicker::~EditDateTimePicker()
{
    // The popup is also a child of this widget; the QPointer turns null if it has gone already,
    // and deleting null does nothing.
    delete m_popup;
}

// Builds the popup on the first call, so m_popup may be null until then; const_cast lets a const
// getter do this.
QCalendarWidget *EditDateTimePicker::MonthCalendar() const
{
    if (!m_popup) {
        // A popup closes by itself on any click outside it.
        auto *self = const_cast<EditDateTimePicker *>(this);
        self->m_popup = new QWidget(self, Qt::Popup);
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        self->m_calendar = new QCalendarWidget(m_popup);
        self->m_calendar->setObjectName(QStringLiteral("MonthCalendar"));
        self->m_calendar->setSelectedDate(QDate::currentDate());
        layout->addWidget(m_calendar);
        m_popup->setFixedWidth(267);
        m_popup->adjustSize();
        connect(m_calendar, &QCalendarWidget::activated, self, &EditDateTimePicker::pickDate);
    }
    return m_calendar;
}

QPoint EditDateTimePicker::calendarPosition(const QRect &field, const QSize &calendar, const QRect &container,
                                            const QRect &screen)
{
    const int containerRight = container.x() + container.width();
    const int containerBottom = container.y() + container.height();
    QPoint pos(field.left(), field.bottom());
    // With the container's right edge at 900, a calendar 267 wide and a field starting at 700, 967
    // is too far, so it moves to 632.
    if (pos.x() + calendar.width() > containerRight)
        pos.setX(containerRight - calendar.width() - 1);
    // No room below the field: the calendar opens above it.
    if (pos.y() + calendar.height() > containerBottom)
        pos.setY(field.top() - calendar.height() - 1);
    if (pos.x() + calendar.width() > screen.x() + screen.width())
        pos.setX(screen.x() + screen.width() - calendar.width() + 1);
    // These come last, so a calendar larger than its container keeps its left and top edges inside
    // and overflows on the far side.
    pos.setX(qMax(pos.x(), container.left()));
    pos.setY(qMax(pos.y(), container.top()));
    return pos;
}

void EditDateTimePicker::showCalendar()
{
    // Must come first: this call creates m_popup, which is positioned and shown below.
    QCalendarWidget *calendar = MonthCalendar();
    const QDate current = DateText::parseDate(text());
    // Text that is no date leaves the calendar on its previous selection.
    if (current.isValid())
        calendar->setSelectedDate(current);
    const QWidget *container = containerOf(this);
    // Popups are placed in global coordinates, so both rectangles are mapped before they are
    // compared.
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    const QRect client(container->mapToGlobal(QPoint(0, 0)), container->size());
    const QScreen *screen = this->screen();
    const QRect screenRect = screen ? screen->geometry() : client;
    m_popup->move(calendarPosition(field, m_popup->size(), client, screenRect));
    m_popup->show();
    calendar->setFocus();
}

void EditDateTimePicker::hideCalendar()
{
    if (m_popup)
        m_popup->hide();
}

bool EditDateTimePicker::isCalendarVisible() const
{
    return m_popup && m_popup->isVisible();
}

void EditDateTimePicker::pickDate(const QDate &date)
{
    hideCalendar();
    setText(DateText::format(date));
    setFocus();
}

bool EditDateTimePicker::ValidateDateText()
{
    // An empty field, or one with checking turned off, counts as passed and also resets an earlier
    // refusal.
    m_lastCheckPassed = true;
    if (!m_autoCheck || text().isEmpty())
        return true;
    const QDate date = DateText::parseDate(text());
    if (date.isValid()) {
        setText(DateText::format(date));
        return true;
    }
    m_lastCheckPassed = false;
    // Kept for the message, since the field is cleared afterwards.
    const QString refused = text();
    m_checking = true; // the message box takes the focus away for a moment
    DialogService::error(QStringLiteral("日期 %1 非法！").arg(refused), this);
    m_checking = false;
    clear();
    setFocus();
    return false;
}

bool EditDateTimePicker::checkFocusedIn(QWidget *form)
{
    auto *focused = qobject_cast<EditDateTimePicker *>(QApplication::focusWidget());
    // isAncestorOf is false across window borders, so a date edit in another window does not hold
    // up this form.
    if (!focused || !form || !form->isAncestorOf(focused))
        return true;
    return focused->ValidateDateText();
}

void EditDateTimePicker::focusOutEvent(QFocusEvent *event)
{
    ClickEdit::focusOutEvent(event);
    // Opening our own calendar or showing our own message is no leaving.
    if (m_checking || isCalendarVisible() || event->reason() == Qt::PopupFocusReason)
        return;
    ValidateDateText();
}

} // namespace Vel
