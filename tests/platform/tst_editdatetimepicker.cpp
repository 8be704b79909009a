/*
 * Tests a date field that checks its text when the focus leaves it or when a save asks for the
 * check, and that offers a popup calendar. Each test gets a fresh form holding the date field and
 * a plain line edit, so moving the focus from one to the other sets off the check. Refusals are
 * read back as messages from DialogService, and taking them empties its list before the next look.
 * The calendar's position is a static calculation, tested on plain rectangles.
 */
#include <tests/support/TestIsolation.h>

#include <platform/widgets/EditDateTimePicker.h>
#include <platform/windows/DialogService.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace Vel;

class tst_EditDateTimePicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void leavingChecksTheText_data();
    void leavingChecksTheText();
    void saveCheckOfTheFocusedField();
    void autoCheckOff();
    void calendarPlacement_data();
    void calendarPlacement();
    void calendarPicksAndClosesOnOutsideClick();

private:
    TestIsolation m_isolation;
    std::unique_ptr<QWidget> m_form;
    // Both fields are children of m_form and die with it, so these pointers dangle between
    // cleanup() and the next init().
    EditDateTimePicker *m_date = nullptr;
    QLineEdit *m_other = nullptr;
};

void tst_EditDateTimePicker::init()
{
    DialogService::reset();
    m_form = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_form.get());
    m_date = new EditDateTimePicker(m_form.get());
    m_other = new QLineEdit(m_form.get());
    layout->addWidget(m_date);
    layout->addWidget(m_other);
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    // A widget has the focus only while its window is active, so without this wait the later waits
    // on hasFocus() could time out.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void tst_EditDateTimePicker::cleanup()
{
    m_form.reset();
}

void tst_EditDateTimePicker::leavingChecksTheText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("passed");
    QTest::newRow("short month and day") << "2023-2-5" << "2023-02-05" << true;
    QTest::newRow("already formatted") << "2024-12-31" << "2024-12-31" << true;
    QTest::newRow("leap day") << "2024-2-29" << "2024-02-29" << true;
    QTest::newRow("no such day") << "2023-02-30" << "" << false;
    QTest::newRow("no leap day") << "2023-2-29" << "" << false;
    QTest::newRow("garbage") << "tomorrow" << "" << false;
    QTest::newRow("other separator") << "2023/02/05" << "" << false;
    // An empty field is a valid answer. Refused texts also leave the field empty, so only the flag
    // and the message tell the two cases apart.
    QTest::newRow("empty") << "" << "" << true;
}

void tst_EditDateTimePicker::leavingChecksTheText()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, passed);
    m_date->setFocus();
    QTRY_VERIFY(m_date->hasFocus());
    m_date->setText(typed);
    m_other->setFocus();

    // Read without waiting: the check has to finish inside the focus change itself. Only the final
    // resting place of the focus is waited for below.
    QCOMPARE(m_date->text(), shown);
    QCOMPARE(m_date->lastCheckPassed(), passed);
    const auto messages = DialogService::takeShown();
    if (passed) {
        QVERIFY(messages.isEmpty());
        QTRY_VERIFY(m_other->hasFocus());
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).kind, DialogService::Kind::Error);
        QCOMPARE(messages.at(0).text, QStringLiteral("日期 %1 非法！").arg(typed));
        QTRY_VERIFY(m_date->hasFocus()); // the focus stays in the refused field
    }
}

void tst_EditDateTimePicker::saveCheckOfTheFocusedField()
{
    // A save started while the field still holds the focus checks it now.
    m_date->setFocus();
    QTRY_VERIFY(m_date->hasFocus());
    m_date->setText(QStringLiteral("2023-02-30"));
    QVERIFY(!EditDateTimePicker::checkFocusedIn(m_form.get()));
    QCOMPARE(DialogService::takeShown().size(), 1);
    QVERIFY(m_date->text().isEmpty());
    // The cleared field passes the next time, with no second message.
    QVERIFY(EditDateTimePicker::checkFocusedIn(m_form.get()));
    QVERIFY(DialogService::takeShown().isEmpty());

    // With the focus elsewhere there is nothing to check.
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    m_date->setText(QStringLiteral("garbage"));
    QVERIFY(EditDateTimePicker::checkFocusedIn(m_form.get()));
}

void tst_EditDateTimePicker::autoCheckOff()
{
    m_date->setAutoCheck(false);
    m_date->setText(QStringLiteral("anything"));
    // With the check on, a text like this would be refused and cleared.
    QVERIFY(m_date->ValidateDateText());
    QCOMPARE(m_date->text(), QStringLiteral("anything"));
}

void tst_EditDateTimePicker::calendarPlacement_data()
{
    QTest::addColumn<QRect>("field");
    // A field at y 100 with height 20 has its bottom() at 100 + 20 - 1 = 119, the row where the
    // calendar starts.
    QTest::addColumn<QPoint>("expected");
    // Container 0,0 800x600; calendar 267x200; screen 1024 wide.
    QTest::newRow("room below") << QRect(100, 100, 120, 20) << QPoint(100, 119);
    // 700 + 267 = 967 passes the container's 800, so the calendar moves left to 532.
    QTest::newRow("near the right edge") << QRect(700, 100, 90, 20) << QPoint(800 - 267 - 1, 119);
    // 519 + 200 = 719 passes the container's 600, so the calendar goes above the field, to 299.
    QTest::newRow("near the bottom") << QRect(100, 500, 120, 20) << QPoint(100, 500 - 200 - 1);
    QTest::newRow("bottom right") << QRect(700, 500, 90, 20) << QPoint(532, 299);
    // Neither side has room: below ends at 589 + 200 = 789, and above would start at 150 - 200 - 1
    // = -51, which is raised to 0.
    QTest::newRow("never above the container") << QRect(10, 150, 90, 440) << QPoint(10, 0);
}

void tst_EditDateTimePicker::calendarPlacement()
{
    QFETCH(QRect, field);
    QFETCH(QPoint, expected);
    QCOMPARE(EditDateTimePicker::calendarPosition(field, QSize(267, 200), QRect(0, 0, 800, 600),
                                                  QRect(0, 0, 1024, 768)),
             expected);
}

void tst_EditDateTimePicker::calendarPicksAndClosesOnOutsideClick()
{
    m_date->setText(QStringLiteral("2023-02-05"));
    m_date->showCalendar();
    QVERIFY(m_date->isCalendarVisible());
    QCOMPARE(m_date->MonthCalendar()->selectedDate(), QDate(2023, 2, 5));

    // A double-click (activation) in the calendar takes the date.
    emit m_date->MonthCalendar()->activated(QDate(2024, 3, 9));
    QVERIFY(!m_date->isCalendarVisible());
    QCOMPARE(m_date->text(), QStringLiteral("2024-03-09"));

    m_date->showCalendar();
    QTRY_VERIFY(m_date->isCalendarVisible());
    QWidget *popup = m_date->MonthCalendar()->window();
    // The position is relative to the popup, so negative values fall outside it. Closing this way
    // must leave the text alone.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20)); // outside the popup
    QTRY_VERIFY(!m_date->isCalendarVisible());
    QCOMPARE(m_date->text(), QStringLiteral("2024-03-09"));
}

QTEST_MAIN(tst_EditDateTimePicker)
#include "tst_editdatetimepicker.moc"
