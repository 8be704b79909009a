#pragma once

#include "ClickEdit.h"
#include <platform/core/PlatformExport.h>

#include <QDate>
#include <QPointer>

class QCalendarWidget;

namespace Vel {

// The date field of the record forms: an edit with a button that drops a
// month calendar. Leaving the field checks its text: a valid date is
// rewritten as yyyy-MM-dd, an invalid one is refused with a message, cleared,
// and keeps the focus. The last verdict stays in memory for the save, which
// also asks the focused date edit to check itself (focus changes are not a
// reliable trigger in Qt).
class VELMORA_PLATFORM_EXPORT EditDateTimePicker : public ClickEdit
{
    Q_OBJECT
    Q_PROPERTY(bool AutoCheck READ autoCheck WRITE setAutoCheck)

public:
    explicit EditDateTimePicker(QWidget *parent = nullptr);
    ~EditDateTimePicker() override;

    bool autoCheck() const { return m_autoCheck; }
    void setAutoCheck(bool on) { m_autoCheck = on; }

    // Checks and normalises the text; false after refusing it (message shown,
    // text cleared, focus kept).
    bool ValidateDateText();
    bool lastCheckPassed() const { return m_lastCheckPassed; }

    // The verdict a save reads: the focused date edit inside form checks
    // itself now; with none focused the check passes.
    static bool checkFocusedIn(QWidget *form);

    QCalendarWidget *MonthCalendar() const;
    void showCalendar();
    void hideCalendar();
    bool isCalendarVisible() const;

    // Where the calendar of the given size opens for a field with the given
    // global rectangle, inside the container's and the screen's global
    // rectangles.
    static QPoint calendarPosition(const QRect &field, const QSize &calendar, const QRect &container,
                                   const QRect &screen);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void pickDate(const QDate &date);

    bool m_autoCheck = true;
    bool m_lastCheckPassed = true;
    bool m_checking = false;
    QPointer<QWidget> m_popup;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace Vel
