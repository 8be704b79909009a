/*
 * Drives the employee form and its number picker through their widgets, then checks the screen and
 * the database. A test gets a form from open(), finds controls by object name and queues answers
 * in DialogService before the action that raises a dialog. Afterwards shownTexts() tells which
 * dialogs came up, and value() reads the tables behind the form. The queued answers have to match
 * the dialogs that appear, because cleanup() fails a test that leaves one unused.
 */
#include <tests/support/FormTestSupport.h>

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/PictureCommands.h>
#include <masterdata/routines/IdentityCard.h>
#include <masterdata/TEmployeeFrm.h>
#include <masterdata/TRecordObject_Employee.h>
#include <masterdata/Tselectghfrm.h>

#include <framework/data/TDMObj.h>

#include <platform/sql/SqlQuery.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/widgets/ImageBox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace FormTest;
using Vel::DialogService;

namespace {

// Lifts prepareReport into the public part so that a test can call it without opening a preview.
// The inherited constructors let CreateForRecord build the probe like the form itself.
class ReportProbe : public TEmployeeFrm
{
public:
    using TEmployeeFrm::prepareReport;
    using TEmployeeFrm::TEmployeeFrm;
};

const QString stored = QStringLiteral("YG0002"); // 林晓燕, number 102, 业务部

// Searches all levels below the form. An unknown name gives null and the callers use the result at
// once, so the name has to match the object name exactly.
QCheckBox *check(QWidget *form, const char *name)
{
    return form->findChild<QCheckBox *>(QLatin1String(name));
}

void leave(QLineEdit *edit)
{
    // QLineEdit ends editing on a focus loss, but not when only the window is deactivated or a
    // popup opens; the Tab reason makes this count as leaving the field. No focus really moves, so
    // a test can see afterwards where the form put it.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and takes the rows of a test
// from the slot with the same name plus _data. The first three slots are its fixture hooks.
class tst_EmployeeForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsEmployee();
    void checkDigit();
    void birthdayFromIdentityCard_data();
    void birthdayFromIdentityCard();
    void contractEndFollowsTypedStart_data();
    void contractEndFollowsTypedStart();
    void loadingKeepsStoredDatesAndFlags();
    void emptyNumberMeansLeft();
    void newEmployeeIsNoLeaver();
    void hugeRangeIsRefused();
    void freeNumbers_data();
    void freeNumbers();
    void choosingANumber();
    void contractPrint_data();
    void contractPrint();
    void newEmployeeFromIdentityCard();
    void photoAloneAsksNothing();
    void previewHandsTheEmployeeThreeTimes();
    void deleteRemovesEmployee();

private:
    std::unique_ptr<TEmployeeFrm> open(const QString &mode, const QString &id);
    QVariant value(const QString &sql, const QVariantList &params = {});
    void workshopFixture();

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    // Handed to CreateDataModule. It is declared after m_db, so it is also destroyed before it,
    // the same order that cleanup() uses.
    std::unique_ptr<QObject> m_owner;
};

void tst_EmployeeForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

// Runs again for each data row, so no row sees what the row before it stored. The database is
// current before the data module is created, and the reset drops dialogs left over from an earlier
// test.
void tst_EmployeeForm::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    DialogService::reset();
}

// The check comes first: an answer still queued means that an expected dialog never came up. Then
// the owner of the data module goes before the database, the reverse of init().
void tst_EmployeeForm::cleanup()
{
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_owner.reset();
    m_db.reset();
}

// The form has no parent, so the returned pointer owns it and deletes it at the end of the test.
// Mode "mod" opens the record with the given id, "new" takes an empty id; a new employee gets the
// last argument as its b_cateid.
std::unique_ptr<TEmployeeFrm> tst_EmployeeForm::open(const QString &mode, const QString &id)
{
    std::unique_ptr<TEmployeeFrm> form(
        TMasterForm::CreateForRecord<TEmployeeFrm>(nullptr, mode, id, QStringLiteral("03")));
    form->show();
    return form;
}

QVariant tst_EmployeeForm::value(const QString &sql, const QVariantList &params)
{
    return SqlFixture(*m_db).value(sql, params);
}

// Department 测试部 numbers 101 to 105; 102 and 104 (with blanks) are taken.
void tst_EmployeeForm::workshopFixture()
{
    SqlFixture sql(*m_db);
    sql.exec(QStringLiteral("delete from b_employee"));
    sql.exec(QStringLiteral("insert into s_setworkshop (workshop, ghfrom, ghto) values ('测试部', 101, 105)"));
    // The range runs backwards; freeNumbers() expects no numbers from it, not 105 down to 101.
    sql.exec(QStringLiteral("insert into s_setworkshop (workshop, ghfrom, ghto) values ('倒序部', 105, 101)"));
    sql.exec(QStringLiteral("insert into b_employee (b_id, b_gh, b_name) values ('E1', '102', '甲')"));
    // The blanks are deliberate: 104 must still count as taken, so comparing the raw text would
    // not do.
    sql.exec(QStringLiteral("insert into b_employee (b_id, b_gh, b_name) values ('E2', ' 104 ', '乙')"));
    sql.exec(QStringLiteral("insert into b_employee (b_id, b_gh, b_name, b_department) values ('E3', null, '丙', '测试部')"));
}

// Opening must change nothing and ask nothing: the form is unmodified after loading, and closing
// it leaves no dialog behind.
void tst_EmployeeForm::loadsEmployee()
{
    const auto form = open(QStringLiteral("mod"), stored);
    QCOMPARE(form->windowTitle(), QStringLiteral("员工资料"));
    QCOMPARE(text(form.get(), QStringLiteral("b_name")), QStringLiteral("林晓燕"));
    QCOMPARE(text(form.get(), QStringLiteral("b_htstartdate")), QStringLiteral("2025-07-01"));
    QCOMPARE(text(form.get(), QStringLiteral("b_birthday")), QStringLiteral("1988-09-23"));
    QCOMPARE(form->findChild<QComboBox *>(QStringLiteral("b_sex"))->currentText(), QStringLiteral("女"));
    QVERIFY(check(form.get(), "b_ifsx")->isChecked());
    // The user can see this flag but not switch it by hand; contractPrint() shows how it gets set.
    QVERIFY(!check(form.get(), "b_ifsx")->isEnabled());
    QVERIFY(!check(form.get(), "b_ifleave")->isChecked());
    QVERIFY(form->findChild<Vel::ImageBox *>(QStringLiteral("b_image"))->hasPicture());
    QStringList buttons;
    for (const QToolButton *button : form->findChild<QWidget *>(QStringLiteral("ToolBar1"))->findChildren<QToolButton *>())
        buttons << button->text();
    QCOMPARE(buttons, (QStringList{QStringLiteral("新增"), QStringLiteral("保存&S"), QStringLiteral("复制&C"),
                                   QStringLiteral("合同&H"), QStringLiteral("预览&P"), QStringLiteral("退出&X")}));
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

// By the standard rule for 18-character card numbers, the first 17 digits are multiplied by the
// weights 7, 9, 10, 5, 8, 4, 2, 1, 6, 3 and again from 7 on; the sum modulo 11 selects the last
// character. The first sum is 167, remainder 2, which gives X. The second is 157, remainder 3,
// which gives 9.
void tst_EmployeeForm::checkDigit()
{
    QCOMPARE(IdentityCard::checkDigit(u"11010519491231002"), QChar(u'X'));
    QCOMPARE(IdentityCard::checkDigit(u"11010519801301201"), QChar(u'9'));
}

void tst_EmployeeForm::birthdayFromIdentityCard_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("birthday"); // empty: left as it was
    QTest::addColumn<QString>("message");  // empty: none
    const QString keep;
    // The short form has a two-digit year: after the six-digit area code, 640523 is read as
    // 1964-05-23.
    QTest::newRow("15 characters") << "330203640523101" << "1964-05-23" << "";
    QTest::newRow("18 characters") << "11010519801231201X" << "1980-12-31" << "";
    QTest::newRow("18 with X") << "11010519491231002X" << "1949-12-31" << "";
    QTest::newRow("18 with small x, blanks around") << " 11010519491231002x " << "1949-12-31" << "";
    QTest::newRow("16 characters") << "3302036405231011" << keep << "您输入的身份证号码不正确，请从新输入！";
    // The right last character here is X, so the 4 is refused although 1980-12-31 is a valid date.
    QTest::newRow("wrong check digit") << "110105198012312014" << keep
                                       << "身份证号码的校验位不正确，请从新输入！出生年月未改变。";
    QTest::newRow("15 with February 30") << "330203640230101" << keep
                                         << "身份证号码中的出生日期 1964-02-30 无效，请从新输入！出生年月未改变。";
    // The check digit 9 is correct, which lets this number get as far as the date check.
    QTest::newRow("18 with month 13") << "110105198013012019" << keep
                                      << "身份证号码中的出生日期 1980-13-01 无效，请从新输入！出生年月未改变。";
    QTest::newRow("18 born in the future") << "210105209901012011" << keep
                                           << "身份证号码中的出生日期 2099-01-01 无效，请从新输入！出生年月未改变。";
    QTest::newRow("letters") << "33020364052310A" << keep
                             << "身份证号码只能由数字组成（18位号码的最后一位可以是X），请从新输入！出生年月未改变。";
    QTest::newRow("empty") << "" << keep << "";
}

void tst_EmployeeForm::birthdayFromIdentityCard()
{
    QFETCH(QString, number);
    QFETCH(QString, birthday);
    QFETCH(QString, message);
    const auto form = open(QStringLiteral("mod"), stored);
    QLineEdit *card = edit(form.get(), QStringLiteral("b_idcard"));
    card->setText(number);
    leave(card);
    QCOMPARE(text(form.get(), QStringLiteral("b_birthday")), birthday.isEmpty() ? QStringLiteral("1988-09-23") : birthday);
    QCOMPARE(shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    // After a message the form puts the focus back on the card number. The test never sets it,
    // since leave() only sends an event.
    if (!message.isEmpty())
        QCOMPARE(form->focusWidget(), card);
    // The new card text is an unsaved change, so closing asks. If it did not, the unused No would
    // fail in cleanup().
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    DialogService::takeShown();
}

void tst_EmployeeForm::contractEndFollowsTypedStart_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The end is the last day of the same month one year later: 2005-03-15 gives 2006-03-31, and
    // 2004-02-29 gives 2005-02-28 because 2005 is no leap year.
    QTest::newRow("mid-month") << "2005-03-15" << "2006-03-31";
    QTest::newRow("December") << "2005-12-10" << "2006-12-31";
    QTest::newRow("leap day") << "2004-02-29" << "2005-02-28";
    QTest::newRow("first of January") << "2010-01-01" << "2011-01-31";
}

// Typed character by character: the texts on the way change nothing and
// say nothing; the complete date sets the end.
void tst_EmployeeForm::contractEndFollowsTypedStart()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    const auto form = open(QStringLiteral("mod"), stored);
    QLineEdit *startEdit = edit(form.get(), QStringLiteral("b_htstartdate"));
    startEdit->clear();
    for (const QChar c : start) {
        // Checked before each character goes in, which covers the empty field and the unfinished
        // texts up to 2005-03-1. Only the tenth character completes the date and may move the end.
        QCOMPARE(text(form.get(), QStringLiteral("b_htenddate")), QStringLiteral("2026-07-31"));
        startEdit->insert(c);
    }
    QCOMPARE(text(form.get(), QStringLiteral("b_htenddate")), end);
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(form->saveRecord());
    QCOMPARE(value(QStringLiteral("select b_htenddate from b_employee where b_id=:id"), {stored}).toDate(),
             QDate::fromString(end, Qt::ISODate));
    QVERIFY(form->close());
    DialogService::takeShown();
}

// A stored end date that the rule would not give, a leaver's flag with a
// number: loading runs no rule and changes nothing.
void tst_EmployeeForm::loadingKeepsStoredDatesAndFlags()
{
    // The rule would turn the stored start 2025-07-01 into the end 2026-07-31, and the existing
    // number would clear the flag. A rule run while loading would therefore show in the checks
    // below. True is stored as -1.
    SqlFixture(*m_db).exec(QStringLiteral("update b_employee set b_htenddate='2027-12-31', b_ifleave=-1 where b_id=:id"),
                           {stored});
    const auto form = open(QStringLiteral("mod"), stored);
    QCOMPARE(text(form.get(), QStringLiteral("b_htenddate")), QStringLiteral("2027-12-31"));
    QVERIFY(check(form.get(), "b_ifleave")->isChecked());
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

// The rule follows what the user types into the number.
void tst_EmployeeForm::emptyNumberMeansLeft()
{
    const auto form = open(QStringLiteral("mod"), stored);
    QLineEdit *number = edit(form.get(), QStringLiteral("b_gh"));
    // Sends key events in place of setText, because the rule follows typing. Backspace first
    // deletes the whole selection, so an empty text leaves the field empty.
    const auto type = [number](const QString &text) {
        number->selectAll();
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClicks(number, text);
    };
    type(QStringLiteral("  "));
    QVERIFY(check(form.get(), "b_ifleave")->isChecked());
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("离职"));
    // A number takes the flag back, but the category that the empty number set stays.
    type(QStringLiteral("109"));
    QVERIFY(!check(form.get(), "b_ifleave")->isChecked());
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("离职"));
    type(QString());
    QVERIFY(form->saveRecord());
    QCOMPARE(value(QStringLiteral("select b_cateid from b_employee where b_id=:id"), {stored}).toString(),
             QStringLiteral("离职"));
    QCOMPARE(value(QStringLiteral("select b_ifleave from b_employee where b_id=:id"), {stored}).toInt(), -1);
    QVERIFY(form->close());
    DialogService::takeShown();
}

// Setting up a new record empties the number without filing anybody as left.
void tst_EmployeeForm::newEmployeeIsNoLeaver()
{
    const auto fresh = open(QStringLiteral("new"), QString());
    QVERIFY(!check(fresh.get(), "b_ifleave")->isChecked());
    QCOMPARE(text(fresh.get(), QStringLiteral("b_cateid")), QStringLiteral("03"));
    QVERIFY(fresh->close());

    const auto form = open(QStringLiteral("mod"), stored);
    const QString category = text(form.get(), QStringLiteral("b_cateid"));
    QVERIFY(category != QStringLiteral("离职"));
    // This empties a filled number, which looks much like the user deleting it. Flag and category
    // must stay as they were all the same, and the form must count as unmodified.
    form->newRecord();
    QCOMPARE(text(form.get(), QStringLiteral("b_gh")), QString());
    QVERIFY(!check(form.get(), "b_ifleave")->isChecked());
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), category);
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    DialogService::takeShown();
}

// A mistyped range is refused at once instead of walked.
void tst_EmployeeForm::hugeRangeIsRefused()
{
    workshopFixture();
    SqlFixture(*m_db).exec(QStringLiteral("insert into s_setworkshop (workshop, ghfrom, ghto) values ('大部', 1, 2000000000)"));
    const auto form = open(QStringLiteral("mod"), QStringLiteral("E3"));
    // A marker: if the queued step never ran, the list would still hold this text and the check
    // for an empty list would fail.
    QStringList listed{QStringLiteral("unread")};
    DialogService::queueDialog([&](QDialog *dialog) {
        auto *picker = qobject_cast<Tselectghfrm *>(dialog);
        picker->setDepartment(QStringLiteral("大部"));
        listed = picker->freeNumbers();
        picker->reject();
    });
    form->findChild<Vel::ClickEdit *>(QStringLiteral("b_gh"))->button()->click();
    QCOMPARE(listed, QStringList());
    const QStringList shown = shownTexts();
    QVERIFY(shown.contains(QStringLiteral("Tselectghfrm")));
    QVERIFY(shown.contains(QStringLiteral("部门“大部”的工号范围 1 至 2000000000 超过 100000 个号码，请管理员检查工号范围。")));
    // One entry is the picker, recorded by its class name, the other the message that refuses more
    // than 100000 numbers.
    QCOMPARE(shown.size(), 2);
    QVERIFY(form->close());
    DialogService::takeShown();
}

void tst_EmployeeForm::freeNumbers_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("free");
    // Of 101 to 105, 102 is taken and so is 104 in spite of its blanks.
    QTest::newRow("range with two taken") << "测试部" << QStringList{"101", "103", "105"};
    QTest::newRow("no range") << "无此部门" << QStringList();
    QTest::newRow("inverted range") << "倒序部" << QStringList();
    QTest::newRow("no department") << "" << QStringList();
}

// Also when the dialog opens with the employee's department filled in.
void tst_EmployeeForm::freeNumbers()
{
    QFETCH(QString, department);
    QFETCH(QStringList, free);
    workshopFixture();
    // The department reaches the picker in two ways, set in the picker itself or taken over from
    // the form. Both must give the same list.
    for (bool prefilled : {false, true}) {
        const auto form = open(QStringLiteral("new"), QString());
        edit(form.get(), QStringLiteral("b_department"))->setText(prefilled ? department : QString());
        QStringList listed;
        DialogService::queueDialog([&](QDialog *dialog) {
            auto *picker = qobject_cast<Tselectghfrm *>(dialog);
            QVERIFY(picker);
            QCOMPARE(picker->windowTitle(), QStringLiteral("请选择工号"));
            if (!prefilled)
                picker->setDepartment(department);
            listed = picker->freeNumbers();
            picker->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        });
        form->findChild<Vel::ClickEdit *>(QStringLiteral("b_gh"))->button()->click();
        QCOMPARE(listed, free);
        QCOMPARE(text(form.get(), QStringLiteral("b_gh")), QString());
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("Tselectghfrm")});
        // The close asks only if filling in the department changed the form. Without that change a
        // queued No would stay unused and fail in cleanup().
        if (form->isModified())
            DialogService::queueButton(QMessageBox::No);
        QVERIFY(form->close());
        DialogService::takeShown();
    }
}

void tst_EmployeeForm::choosingANumber()
{
    workshopFixture();
    const auto form = open(QStringLiteral("mod"), QStringLiteral("E3"));
    check(form.get(), "b_ifleave")->setChecked(true);
    DialogService::queueDialog([](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ListBox1"));
        // Without a selection "确认" does nothing.
        dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        // The result of a QDialog is Rejected until it is accepted, so the first click did not
        // accept it.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // Free are 101, 103 and 105, so row 1, counted from zero, is 103.
        list->setCurrentRow(1);
        dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    form->findChild<Vel::ClickEdit *>(QStringLiteral("b_gh"))->button()->click();
    QCOMPARE(text(form.get(), QStringLiteral("b_gh")), QStringLiteral("103"));
    QCOMPARE(text(form.get(), QStringLiteral("b_department")), QStringLiteral("测试部"));
    QVERIFY(!check(form.get(), "b_ifleave")->isChecked());
    QVERIFY(form->isModified());
    DialogService::takeShown();
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    DialogService::takeShown();
}

void tst_EmployeeForm::contractPrint_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

// The contract in force is stored only with a save: closing asks.
void tst_EmployeeForm::contractPrint()
{
    QFETCH(bool, print);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("YG0003"));
    QVERIFY(!check(form.get(), "b_ifsx")->isChecked());
    // Answers the question of the print button. Yes sets b_ifsx and marks the form as changed, No
    // does neither.
    DialogService::queueButton(print ? QMessageBox::Yes : QMessageBox::No);
    form->findChild<QToolButton *>(QStringLiteral("SpeedButton5"))->click();
    QCOMPARE(DialogService::takeShown().first().text, QStringLiteral("是否打印合同!"));
    QCOMPARE(check(form.get(), "b_ifsx")->isChecked(), print);
    QCOMPARE(form->isModified(), print);
    // Only the Yes row has something to save, so only there does closing ask a second question.
    if (print)
        DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(form->close());
    const QStringList asked{QStringLiteral("数据已改变，是否保存!"), QStringLiteral("更新成功!")};
    QCOMPARE(shownTexts(), print ? asked : QStringList());
    QCOMPARE(value(QStringLiteral("select b_ifsx from b_employee where b_id='YG0003'")).toInt(), print ? -1 : 0);
}

void tst_EmployeeForm::newEmployeeFromIdentityCard()
{
    const auto form = open(QStringLiteral("new"), QString());
    QVERIFY(check(form.get(), "b_ifhs")->isChecked());
    QCOMPARE(form->findChild<QComboBox *>(QStringLiteral("b_salarytype"))->currentText(), QStringLiteral("计件"));
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("03"));
    edit(form.get(), QStringLiteral("b_id"))->setText(QStringLiteral("YG0100"));
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("郑新"));
    QLineEdit *card = edit(form.get(), QStringLiteral("b_idcard"));
    card->setText(QStringLiteral("11010519491231002X"));
    leave(card);
    edit(form.get(), QStringLiteral("b_htstartdate"))->setText(QStringLiteral("2026-01-05"));
    edit(form.get(), QStringLiteral("b_gh"))->setText(QStringLiteral("120"));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    const QVariantList id{QStringLiteral("YG0100")};
    QCOMPARE(value(QStringLiteral("select b_birthday from b_employee where b_id=:id"), id).toDate(), QDate(1949, 12, 31));
    QCOMPARE(value(QStringLiteral("select b_htenddate from b_employee where b_id=:id"), id).toDate(), QDate(2027, 1, 31));
    QCOMPARE(value(QStringLiteral("select b_ifhs from b_employee where b_id=:id"), id).toInt(), -1);
    QCOMPARE(value(QStringLiteral("select b_ifleave from b_employee where b_id=:id"), id).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select b_salarytype from b_employee where b_id=:id"), id).toString(), QStringLiteral("计件"));
    QVERIFY(value(QStringLiteral("select b_indate from b_employee where b_id=:id"), id).isNull());
    QVERIFY(form->close());
}

void tst_EmployeeForm::photoAloneAsksNothing()
{
    // Clearing asks for confirmation, yet this form does not count the photo as a change, so
    // closing stays silent. In the product form the same command does raise the flag.
    const auto form = open(QStringLiteral("mod"), stored);
    DialogService::queueButton(QMessageBox::Yes);
    form->pictureCommands()->clear();
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("是否确定清空？")});
}

void tst_EmployeeForm::previewHandsTheEmployeeThreeTimes()
{
    std::unique_ptr<ReportProbe> form(
        TMasterForm::CreateForRecord<ReportProbe>(nullptr, QStringLiteral("mod"), stored, QStringLiteral("#")));
    const auto queries = form->prepareReport(stored);
    QCOMPARE(queries.master->sql(), QStringLiteral("select * from b_employee where b_id=:b_id"));
    // These compare pointers: the three data sets of the report are one and the same query object.
    QCOMPARE(queries.detail, queries.master);
    QCOMPARE(queries.sheet, queries.master);
}

void tst_EmployeeForm::deleteRemovesEmployee()
{
    // Deletes through the record object without a form. shownTexts() also empties the record of
    // dialogs, so the last comparison sees only the identity message.
    TRecordObject_Employee record;
    record.DeleteDocument(stored);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from b_employee where b_id=:id"), {stored}).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from b_employee")).toInt(), 5);
    record.ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_Employee")});
}

// Supplies main() with the QApplication that widgets need. The moc include follows because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(tst_EmployeeForm)
#include "tst_employeeform.moc"
