/*
 * Sends key presses to a DetailTestForm and checks its form-wide keys: F7 works the button of a
 * pick edit or a grid button column, and Ctrl+G starts a separate program. The database is set up
 * once for the run, while init and cleanup give each test or data row a new form with an attached
 * record and one grid row. Program starts go to a recorder instead of the system, so a test
 * compares the list of recorded starts.
 */
#include "DetailTestForm.h"

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/core/Session.h>
#include <platform/system/AppPaths.h>
#include <platform/system/ProgramStarter.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/widgets/EditDateTimePicker.h>
#include <platform/windows/DialogService.h>

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using Vel::TreeList;

namespace {

// The least record that can be attached to the form; showing the identity is left empty because
// these tests look only at keys.
class KeyRecord : public TRecordObject
{
public:
    void ShowIdentity() override {}
};

} // namespace

class tst_FormKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void f7ClicksTheButtonOfAPickEdit_data();
    void f7ClicksTheButtonOfAPickEdit();
    void f7InAGridButtonColumn();
    void ctrlGStartsTheFormulaEditor_data();
    void ctrlGStartsTheFormulaEditor();
    void missingProgramIsIgnored();
    void disabledFormulaEditorIsNotStarted();

private:
    // Checks that the focus really arrived, because the tests send keys to whatever
    // QApplication::focusWidget() returns. The widget must not be null, so the object names in the
    // data rows have to match those in the form.
    void focus(QWidget *w);

    // Members are destroyed in reverse order: the isolation, declared first, outlives the
    // database, and the record goes before the form it is attached to.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    QObject m_dataModules;
    std::unique_ptr<DetailTestForm> m_form;
    std::unique_ptr<KeyRecord> m_record;
    // One entry per recorded start, in the form "program|arguments", with the arguments joined by
    // blanks.
    QStringList m_started;
};

void tst_FormKeys::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    // The macro has to fill m_db, as the next line dereferences it; the database is current before
    // the data module is created.
    VELMORA_TEST_DATABASE(m_db);
    m_db->makeCurrent();
    CreateDataModule(&m_dataModules);
}

void tst_FormKeys::init()
{
    m_started.clear();
    // Returning true reports a successful start without launching anything. The lambda holds this
    // object, which is why cleanup replaces it.
    Vel::ProgramStarter::setStarter([this](const QString &program, const QStringList &arguments,
                                           const Vel::ProgramStarter::Variables &) {
        m_started << program + u'|' + arguments.join(u' ');
        return true;
    });
    m_form = std::make_unique<DetailTestForm>();
    m_record = std::make_unique<KeyRecord>();
    m_record->AttachForm(m_form.get());
    // "A-1" is the l_goods cell; the grid tests read it back to see whether a key changed it.
    m_form->grid()->appendRow({{}, QStringLiteral("1"), QStringLiteral("A-1"), QStringLiteral("2")});
    m_form->show();
    m_form->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and each focus check would
    // fail.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void tst_FormKeys::cleanup()
{
    // The record is released while the form it was attached to still exists.
    m_record.reset();
    m_form.reset();
    Vel::ProgramStarter::setStarter({});
}

void tst_FormKeys::focus(QWidget *w)
{
    w->setFocus();
    QCOMPARE(QApplication::focusWidget(), w);
}

// Which control has the focus, the state of the pick edit's button, and
// which buttons F7 fires.
void tst_FormKeys::f7ClicksTheButtonOfAPickEdit_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("pickClicks");

    // The button column describes the button of the customer edit, even in the rows that focus
    // another control.
    QTest::newRow("edit with button") << "b_customer" << "enabled" << 1;
    QTest::newRow("edit with a disabled button") << "b_customer" << "disabled" << 0;
    QTest::newRow("edit with a hidden button") << "b_customer" << "hidden" << 0;
    // The date edit is a ClickEdit with a button as well, yet F7 must neither click it nor open
    // the calendar.
    QTest::newRow("date edit") << "b_date" << "enabled" << 0;
    QTest::newRow("plain edit") << "B_ID" << "enabled" << 0;
}

void tst_FormKeys::f7ClicksTheButtonOfAPickEdit()
{
    QFETCH(QString, focused);
    QFETCH(QString, button);
    QFETCH(int, pickClicks);

    Vel::ClickEdit *customer = m_form->customer();
    Vel::EditDateTimePicker *date = m_form->date();
    customer->button()->setEnabled(button != u"disabled");
    customer->button()->setVisible(button != u"hidden");
    QSignalSpy pick(customer, &Vel::ClickEdit::buttonClicked);
    QSignalSpy calendarButton(date, &Vel::ClickEdit::buttonClicked);

    focus(m_form->findChild<QWidget *>(focused));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);

    QCOMPARE(pick.count(), pickClicks);
    QCOMPARE(calendarButton.count(), 0);
    QVERIFY(!date->isCalendarVisible());
    // F7 may click the button but must not move the focus away from the edit.
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
}

void tst_FormKeys::f7InAGridButtonColumn()
{
    TreeList *grid = m_form->grid();
    QStringList seen;
    // The handler reads the cell at the moment of the click, so seen shows what the grid had
    // stored by then. It refers to local variables, so no click may follow the end of this method.
    connect(grid->columnByName(QStringLiteral("l_goods")), &Vel::TreeListColumn::editButtonClicked, this,
            [&] { seen << grid->cell(grid->focusedRow(), QStringLiteral("l_goods")); });
    focus(grid);
    grid->setFocusedRow(0);

    // A text column has no button.
    grid->setFocusedColumn(grid->columnByName(QStringLiteral("l_qty")));
    QTest::keyClick(grid, Qt::Key_F7);
    QVERIFY(seen.isEmpty());

    grid->setFocusedColumn(grid->columnByName(QStringLiteral("l_goods")));
    QTest::keyClick(grid, Qt::Key_F7);
    QCOMPARE(seen, QStringList{QStringLiteral("A-1")});

    // From the open editor: what was typed is in the cell when the handler runs.
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(grid->isEditing());
    // End puts the cursor behind the existing text, so typing "-X" turns "A-1" into "A-1-X"
    // instead of replacing a selection. Keys go to the focus widget because the open editor has
    // the focus, not the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-X"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(seen, (QStringList{QStringLiteral("A-1"), QStringLiteral("A-1-X")}));
    QVERIFY(!grid->isEditing());
}

void tst_FormKeys::ctrlGStartsTheFormulaEditor_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("starts");

    QTest::newRow("Ctrl+G in an edit") << "B_ID" << int(Qt::Key_G) << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Shift+G") << "B_ID" << int(Qt::Key_G) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << true;
    QTest::newRow("Ctrl+G in the grid") << "DetailList1" << int(Qt::Key_G) << int(Qt::ControlModifier) << true;
    // Only G with Ctrl counts: the plain letter and Alt+G start nothing, while an added Shift does
    // no harm.
    QTest::newRow("G alone") << "B_ID" << int(Qt::Key_G) << int(Qt::NoModifier) << false;
    QTest::newRow("Alt+G") << "B_ID" << int(Qt::Key_G) << int(Qt::AltModifier) << false;
    QTest::newRow("Ctrl+keypad 7") << "B_ID" << int(Qt::Key_7) << int(Qt::ControlModifier | Qt::KeypadModifier)
                                   << false;
}

void tst_FormKeys::ctrlGStartsTheFormulaEditor()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, starts);

    focus(m_form->findChild<QWidget *>(focused));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // The program gets no arguments, so the recorded entry ends with the bare bar. Comparing the
    // whole list also catches a second start from one key press.
    const QStringList expected{Vel::AppPaths::programPath(QStringLiteral("calcsmith")) + u'|'};
    QCOMPARE(m_started, starts ? expected : QStringList());
    // In the grid row the key must not pass as typing, which could open the cell editor or
    // overwrite "A-1".
    QVERIFY(!m_form->grid()->isEditing());
    QCOMPARE(m_form->grid()->cell(0, QStringLiteral("l_goods")), QStringLiteral("A-1"));
}

void tst_FormKeys::missingProgramIsIgnored()
{
    // Removes the recorder set by init, which would answer true for any program name.
    Vel::ProgramStarter::setStarter({});
    QVERIFY(!Vel::ProgramStarter::startBeside(QStringLiteral("no-such-program")));
}

void tst_FormKeys::disabledFormulaEditorIsNotStarted()
{
    // The right that disables the menu command "公式自定义" holds for Ctrl+G.
    SqlFixture sql(*m_db);
    sql.exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                            " values ('clerk', 1, 'clerk', 'N34', :level)"),
             {QStringLiteral("禁用")});
    Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    Vel::DialogService::reset();
    focus(m_form->findChild<QWidget *>(QStringLiteral("B_ID")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    // The session and the table outlive this test, and a failing check returns at once. Both are
    // therefore restored before the first comparison.
    Vel::Session::instance().clear();
    sql.exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));

    QCOMPARE(m_started, QStringList());
    const QList<Vel::DialogService::Shown> shown = Vel::DialogService::takeShown();
    // Exactly one message is expected; a mismatch returns here, so first() is not called on an
    // empty list.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QStringLiteral("权限")), qPrintable(shown.first().text));
}

// The form needs the QApplication that QTEST_MAIN creates. The moc include is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_FormKeys)
#include "tst_formkeys.moc"
