/*
 * Tests how a document with a header row and detail lines is saved, updated, validated, numbered
 * and deleted, by driving a form and its record object against a test database. init() empties the
 * tables and builds a fresh BillSession; a test then fills the form, calls the record object and
 * compares the messages DialogService collected, the rows in the database and the broadcasts
 * gathered in m_heard. Messages and broadcasts pile up until they are taken or cleared, so a test
 * drains them between steps. The test's own connection plays the part of another user or program
 * beside the form's connection.
 */
#include "BillKind.h"
#include "BillRecord.h"
#include "BillTestForm.h"
#include "SaveMessages.h"

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/TDMObj.h>
#include <framework/saving/SaveFailure.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/RecordBroadcaster.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/EditDateTimePicker.h>
#include <platform/widgets/ImageBox.h>
#include <platform/windows/DialogService.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSqlError>
#include <QtTest>

using Vel::DialogService;
using namespace SaveMessages;

namespace {

// Empties the collected list and keeps the texts in the order shown, so comparing the result with
// a one-element list checks both the wording and that exactly one box appeared. The kind of box is
// lost here.
QStringList takeMessages()
{
    QStringList texts;
    for (const DialogService::Shown &shown : DialogService::takeShown())
        texts << shown.text;
    return texts;
}

// Every message shown since the last call must be a confirmation.
bool allConfirmations()
{
    // Reads the list without emptying it, so takeMessages() can still fetch the same messages
    // afterwards. With nothing shown the answer is true, because all_of over an empty range is
    // true; the number of messages has to be checked separately.
    const QList<DialogService::Shown> shown = DialogService::shown();
    return std::all_of(shown.cbegin(), shown.cend(),
                       [](const DialogService::Shown &s) { return s.kind == DialogService::Kind::Confirmation; });
}

} // namespace

// One document: the record form, its record object and the data module the
// object writes through. Two of them are two users on two connections.
struct BillSession
{
    // The form is built before the record because the record's constructor takes the form's grid.
    // Mode starts as "new"; a test that updates sets it to "mod" before calling UpdateRecord().
    BillSession()
    {
        // No database is named here, so the one made current in initTestCase() has to be in place
        // already. Two sessions are expected to end up with different data modules, which
        // twoConnectionsSaveTheSameNumber() checks.
        CreateDataModule(&owner);
        form = std::make_unique<BillTestForm>();
        record = std::make_unique<BillRecord>(form->grid());
        record->AttachForm(form.get());
        record->Mode = QStringLiteral("new");
    }

    // Finds a control by object name anywhere below the form and returns null when the name or the
    // type does not match. Object names are case-sensitive: the name field answers to B_Name, not
    // to b_name.
    template<typename T = QWidget>
    T *control(const QString &name) const
    {
        return form->findChild<T *>(name, Qt::FindChildrenRecursively);
    }

    // Replaces the key, the name and all grid rows, and leaves the other controls as they are, so
    // a date or memo has to be set separately. The lines are given without the grid's first cell,
    // which gets a filler text: {"1", "螺丝", "10"} becomes a row of four cells.
    void fill(const QString &id, const QString &name, const QList<QStringList> &lines)
    {
        control<QLineEdit>(QStringLiteral("b_id"))->setText(id);
        control<QLineEdit>(QStringLiteral("B_Name"))->setText(name);
        form->grid()->clear();
        for (const QStringList &line : lines)
            form->grid()->appendRow(QStringList{QStringLiteral("someone else")} + line);
    }

    // Members are destroyed from the bottom up: first the record, then the form it is attached to,
    // and last the owner handed to CreateDataModule(). Reordering them would change that.
    QObject owner;
    std::unique_ptr<BillTestForm> form;
    std::unique_ptr<BillRecord> record;
};

// Qt Test runs init() and cleanup() around each data row, not just around each function, so a row
// never sees the records of the row before it. The slots ending in _data supply the rows of the
// slot with the same name.
class tst_RecordSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaults_data();
    void defaults();
    void withoutDictionaryRowsNothingIsPrefilled();
    void newRecordTakesTheDocumentNumber();

    void validation_data();
    void validation();
    void refusedDateStopsTheSave();

    void saveWritesMasterLinesAndLog();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void twoConnectionsSaveTheSameNumber();
    void twoClerksTakeTheRuleNumber();
    void ruleNumberTakenDuringTheSave();
    void savesMoveTheNumberCounter();

    void updateStoresTheRemainingLines();
    void manyLinesAreStoredInTheirOrder();
    void failedUpdateKeepsTheStoredRecord_data();
    void failedUpdateKeepsTheStoredRecord();
    void staleSaveIsRefused();
    void deleteOfARecordSavedSinceItWasRead();
    void deleteLocksTheHeaderFirst();

    void fieldsWithoutADate_data();
    void fieldsWithoutADate();
    void refusalNamesItsCause();
    void failureMessages_data();
    void failureMessages();
    void saveAfterTheSessionWasDropped_data();
    void saveAfterTheSessionWasDropped();
    void linkLostForGoodDuringTheWrite_data();
    void linkLostForGoodDuringTheWrite();

    void deleteRule_data();
    void deleteRule();
    void deleteRuleLeavesTheConnectionWritable();

private:
    // Runs on the test's own connection, outside whatever transaction the form has open. That is
    // how tests imitate another clerk or a program that writes by SQL: no form message, log row or
    // broadcast comes from it.
    void exec(const QString &sql, const QVariantList &params = {});
    // Gives the first value of a query as a number; besides row counts it also fetches LastNo and
    // b_version.
    int count(const QString &sql, const QVariantList &params = {});
    // Reads a bill's stored lines as "number name quantity" texts over the form's connection, so
    // it also shows that this connection still answers after a save.
    QStringList lines(const QString &father);
    void addDictionaryRow(const QString &field, const QString &caption, bool allowNull, bool allowRepeat,
                          const QVariant &defaultValue = {}, const QVariant &needReserve = {});
    // Saves a bill with the given lines through the form, as a user would.
    void storeBill(const QString &id, const QList<QStringList> &lines);

    // The order of these members is also their lifetime: the session is destroyed before the
    // test's connection, that one before the database, and the isolation goes last.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql; // the test's own connection
    // Replaced in init(). Tests that need a second clerk build another BillSession of their own.
    std::unique_ptr<BillSession> m_bill;
    QStringList m_heard; // record ids broadcast, with the rows committed by then
};

void tst_RecordSave::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    // Must come before the first BillSession, which opens its data module without saying which
    // database it wants.
    m_db->makeCurrent();
    m_sql = std::make_unique<SqlFixture>(*m_db);
    // The tables are created once for the whole run and init() only deletes rows, so a test that
    // alters a table or adds an index leaves the change to the tests after it unless it undoes it.
    for (const QString &sql : BillTestForm::createTablesSql())
        exec(sql);
    // saveWritesMasterLinesAndLog() looks for this user in the log row.
    Vel::Session::instance().setUserId(QStringLiteral("clerk7"));

    // A listener of an open list window: what it can see of the database at
    // the moment it hears of the record.
    connect(&Vel::RecordBroadcaster::instance(), &Vel::RecordBroadcaster::recordChanged, this,
            [this](const QString &id) {
                // The count goes over the test's connection, which cannot see rows the form's
                // connection has not committed. "TB001 stored 1" therefore proves that the commit
                // came before the broadcast; a broadcast sent too early would read "TB001 stored
                // 0".
                m_heard << QStringLiteral("%1 stored %2")
                               .arg(id)
                               .arg(count(QStringLiteral("select count(*) from t_bill where b_id=:id"), {id}));
            });
}

void tst_RecordSave::init()
{
    // Saves made by the tests are really committed, so their rows have to be deleted here. The log
    // is emptied too, because many tests count all of its rows.
    for (const char *table : {"t_bill", "t_billsub", "t_billsub2", "s_Log"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    exec(QStringLiteral("delete from s_columnlib where col_TableName in ('t_bill', 't_billsub')"));
    // The dictionary changes behind the program's back: forgotten, as the
    // dictionary tools forget it.
    Vel::SqlConnection::forgetCatalogue();
    // Without a row here no delete rule applies to t_bill; the tests of the delete rule insert
    // their own.
    exec(QStringLiteral("delete from s_module where b_id='t_bill'"));
    // Removes the numbering rule together with its counter. A test that wants numbers inserts the
    // rule again and so starts with an unset LastNo.
    exec(QStringLiteral("delete from s_AutoID where TableName='t_bill'"));
    // Built after the tables are emptied and the catalogue is forgotten, so the new session starts
    // from that state. Messages and broadcasts are discarded last, so that nothing from the setup
    // is counted by the test.
    m_bill = std::make_unique<BillSession>();
    DialogService::takeShown();
    m_heard.clear();
}

void tst_RecordSave::cleanup()
{
    // Qt Test calls cleanup() after a failed check as well, so the session and its form do not
    // live on into the next init().
    m_bill.reset();
}

void tst_RecordSave::exec(const QString &sql, const QVariantList &params)
{
    m_sql->exec(sql, params);
}

int tst_RecordSave::count(const QString &sql, const QVariantList &params)
{
    // QVariant::toInt() turns a null or a text that is no number into 0, so a result of 0 alone
    // does not tell "no value" from a stored zero.
    return m_sql->value(sql, params).toInt();
}

QStringList tst_RecordSave::lines(const QString &father)
{
    Vel::SqlQuery q(m_bill->record->dataModule()->ADOConnection);
    q.setSql(QStringLiteral("select serial_number, mx_name, mx_qty from t_billsub where Father=:f "
                            "order by serial_number"));
    q.paramByName(QStringLiteral("f")).setString(father);
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        // All three texts go into one arg() call, which fills the places at once, so a percent
        // sign in a name cannot be taken for a place. QString::number() drops trailing zeros: a
        // stored 10.00 reads "10" and 2.50 reads "2.5".
        rows << QStringLiteral("%1 %2 %3")
                    .arg(q.field(0).asString(), q.field(1).asString(), QString::number(q.field(2).asFloat()));
    }
    return rows;
}

void tst_RecordSave::addDictionaryRow(const QString &field, const QString &caption, bool allowNull,
                                      bool allowRepeat, const QVariant &defaultValue, const QVariant &needReserve)
{
    // The flags are stored as -1 for yes and 0 for no. Left-out default and reserve values arrive
    // as invalid variants and are meant as null, which is not the same as an empty default text.
    exec(QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName, col_Caption, col_AllowNull, "
                        "col_AllowRepeat, col_DefaultValue, col_NeedReserve) values ('t_bill', :f, :c, :n, :r, :d, :k)"),
         {field, caption, allowNull ? -1 : 0, allowRepeat ? -1 : 0, defaultValue, needReserve});
    // Must follow the insert: a dictionary read earlier and kept in memory would not contain the
    // new row.
    Vel::SqlConnection::forgetCatalogue();
}

// Sets the stage for a test: the bill is stored under the name 旧客户, which later checks search for
// to prove that the old version survived. One log row with "new" remains, while messages and
// broadcasts are cleared. The plain success text is required, so the key must have been stored as
// given and not replaced by another number.
void tst_RecordSave::storeBill(const QString &id, const QList<QStringList> &lines)
{
    m_bill->fill(id, QStringLiteral("旧客户"), lines);
    QVERIFY(m_bill->record->SaveNewRecord());
    QCOMPARE(takeMessages(), QStringList{saved});
    m_heard.clear();
}

void tst_RecordSave::defaults_data()
{
    // The column "before" is put into the control first, and "after" is what NewRecord() has to
    // leave there. Check boxes and pictures are written as words so that all controls share one
    // text column.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("needReserve");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QTest::newRow("now on a date edit") << "b_date" << QVariant(u"now"_qs) << QVariant() << "" << today;
    QTest::newRow("NOW on a date edit") << "b_date" << QVariant(u"NOW"_qs) << QVariant() << "" << today;
    // A QDateEdit always holds a valid date and cannot start empty, so this row begins with a
    // fixed old day. The edit named b_date is a text field and can begin blank.
    QTest::newRow("Now on a date picker") << "b_picked" << QVariant(u"Now"_qs) << QVariant() << "2001-01-01"
                                          << today;
    // On a field that holds no date the word is neither written as text nor does it clear the
    // field.
    QTest::newRow("now on a plain edit") << "b_code" << QVariant(u"now"_qs) << QVariant() << "keep" << "keep";
    QTest::newRow("1 checks") << "b_flag" << QVariant(u"1"_qs) << QVariant() << "unchecked" << "checked";
    // Only "1" sets the check mark among these rows. The -1 that means yes in the dictionary's own
    // flags unchecks the box when it is the default value.
    QTest::newRow("-1 unchecks") << "b_flag" << QVariant(u"-1"_qs) << QVariant() << "checked" << "unchecked";
    QTest::newRow("true unchecks") << "b_flag" << QVariant(u"true"_qs) << QVariant() << "checked" << "unchecked";
    QTest::newRow("empty unchecks") << "b_flag" << QVariant(u""_qs) << QVariant() << "checked" << "unchecked";
    QTest::newRow("text into an edit") << "b_code" << QVariant(u"HT-"_qs) << QVariant() << "" << "HT-";
    QTest::newRow("text into a memo") << "b_memo" << QVariant(u"备注"_qs) << QVariant() << "" << "备注";
    // A dictionary row without a default empties the field, whereas a field with no dictionary row
    // keeps its content, as withoutDictionaryRowsNothingIsPrefilled() shows.
    QTest::newRow("no default clears") << "b_code" << QVariant() << QVariant() << "old" << "";
    // The default text has no meaning for a picture; the box is simply emptied.
    QTest::newRow("image cleared") << "b_photo" << QVariant(u"x"_qs) << QVariant() << "picture" << "empty";
    // The reserve flag wins over the default: "mine" stays although "HT-" is set. With 0 in the
    // next row the default replaces it.
    QTest::newRow("reserved keeps its value") << "b_code" << QVariant(u"HT-"_qs) << QVariant(-1) << "mine"
                                              << "mine";
    QTest::newRow("not reserved") << "b_code" << QVariant(u"HT-"_qs) << QVariant(0) << "mine" << "HT-";
}

void tst_RecordSave::defaults()
{
    QFETCH(QString, field);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, needReserve);
    QFETCH(QString, before);
    QFETCH(QString, after);

    // Empty and repeated values are both allowed, so neither rule interferes and only the default
    // and the reserve flag matter.
    addDictionaryRow(field, QStringLiteral("字段"), true, true, defaultValue, needReserve);
    QWidget *control = m_bill->control(field);
    QVERIFY(control);
    // Reads any of the tested controls back as text. A control that is none of the types named
    // here is taken for a QLineEdit, so a row for a new kind of widget needs a branch both here
    // and in the block below that sets the starting value.
    const auto state = [control]() -> QString {
        if (auto *check = qobject_cast<QCheckBox *>(control))
            return check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        if (auto *picker = qobject_cast<QDateEdit *>(control))
            return picker->date().toString(Qt::ISODate);
        if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            return memo->toPlainText();
        if (auto *image = qobject_cast<Vel::ImageBox *>(control))
            return image->hasPicture() ? QStringLiteral("picture") : QStringLiteral("empty");
        return qobject_cast<QLineEdit *>(control)->text();
    };
    if (auto *check = qobject_cast<QCheckBox *>(control))
        check->setChecked(before == u"checked");
    else if (auto *picker = qobject_cast<QDateEdit *>(control))
        picker->setDate(QDate::fromString(before, Qt::ISODate));
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->setPlainText(before);
    else if (auto *image = qobject_cast<Vel::ImageBox *>(control)) {
        // A picture with a real size is needed, as the row expects the box to hold a picture
        // before and none after.
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        image->setPicture(picture);
    } else
        qobject_cast<QLineEdit *>(control)->setText(before);
    // Makes sure the control took the starting value. Without this a row could pass merely because
    // the control already showed the expected result.
    QCOMPARE(state(), before);

    QVERIFY(m_bill->record->NewRecord(QString(), QString()));
    QCOMPARE(state(), after);
    // An emptied picture box also has to shrink to nothing, not just lose its picture.
    if (qobject_cast<Vel::ImageBox *>(control))
        QCOMPARE(control->size(), QSize(0, 0));
}

void tst_RecordSave::withoutDictionaryRowsNothingIsPrefilled()
{
    // A typed text and a set check mark are used because an empty field and a cleared box would
    // look the same whether NewRecord() touched them or not.
    m_bill->control<QLineEdit>(QStringLiteral("b_code"))->setText(QStringLiteral("typed"));
    m_bill->control<QCheckBox>(QStringLiteral("b_flag"))->setChecked(true);
    QVERIFY(m_bill->record->NewRecord(QString(), QString()));
    QCOMPARE(m_bill->control<QLineEdit>(QStringLiteral("b_code"))->text(), QStringLiteral("typed"));
    QVERIFY(m_bill->control<QCheckBox>(QStringLiteral("b_flag"))->isChecked());
    // t_bill has no numbering rule: the user types the key.
    QCOMPARE(m_bill->control<QLineEdit>(QStringLiteral("b_id"))->text(), QString());
    // With no dictionary rows nothing is required, so even the empty key passes the validation
    // without a message.
    QVERIFY(m_bill->record->ValidateFields());
    QVERIFY(takeMessages().isEmpty());
}

void tst_RecordSave::newRecordTakesTheDocumentNumber()
{
    // With this rule keys are made of the prefix TB and a number of three digits, such as TB001.
    // The rule is inserted without a LastNo.
    exec(QStringLiteral("insert into s_AutoID (TableName, qz, AutoFormat, used) values ('t_bill', 'TB', '000', -1)"));
    // This row is written by SQL and does not move the counter, so the next number has to come
    // from the stored keys: TB007 is found, 7 + 1 = 8, and TB008 is offered.
    exec(QStringLiteral("insert into t_bill (b_id) values ('TB007')"));
    QVERIFY(m_bill->record->NewRecord(QString(), QString()));
    QCOMPARE(m_bill->control<QLineEdit>(QStringLiteral("b_id"))->text(), QStringLiteral("TB008"));
    // A table without a numbering rule gives an empty key and not an error.
    QCOMPARE(m_bill->record->FetchAutoID(QStringLiteral("t_not_numbered")), QString());
}

void tst_RecordSave::validation_data()
{
    QTest::addColumn<bool>("allowNull");
    QTest::addColumn<bool>("allowRepeat");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");

    // Blanks count as empty for the required check, so three blanks are refused, while " 甲 " in a
    // later row passes because something remains between them.
    QTest::newRow("required, blanks only") << false << true << "" << "   " << "客户名称不能为空请检查！";
    QTest::newRow("required, empty") << false << true << "" << "" << "客户名称不能为空请检查！";
    QTest::newRow("required, filled") << false << true << "" << " 甲 " << "";
    QTest::newRow("unique, value exists") << true << false << "甲公司" << "甲公司" << "客户名称重复了！请检查！";
    // The uniqueness check compares the text as typed. "甲公司" with a blank at the end is another
    // value than the stored "甲公司", and it clashes only when the stored one has the same blank.
    QTest::newRow("unique, trailing blank differs") << true << false << "甲公司" << "甲公司 " << "";
    QTest::newRow("unique, trailing blank exists") << true << false << "甲公司 " << "甲公司 "
                                                   << "客户名称重复了！请检查！";
    QTest::newRow("unique, new value") << true << false << "甲公司" << "乙公司" << "";
    // Both rules are set here, and the required check speaks first and alone: one message about
    // the empty field, none about a repeated one.
    QTest::newRow("required before unique") << false << false << "" << " " << "客户名称不能为空请检查！";
    QTest::newRow("no rule") << true << true << "甲公司" << "甲公司" << "";
}

void tst_RecordSave::validation()
{
    QFETCH(bool, allowNull);
    QFETCH(bool, allowRepeat);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);

    // The dictionary spells the field b_name while the form's control is called B_Name, so the
    // refusals expected here also depend on the two being matched regardless of case.
    addDictionaryRow(QStringLiteral("b_name"), QStringLiteral("客户名称"), allowNull, allowRepeat);
    // A rule for a field the form does not show is passed over.
    addDictionaryRow(QStringLiteral("s_state"), QStringLiteral("状态"), false, false);
    // Written by SQL so that it leaves no log row; the check at the end of the test expects the
    // log to be empty.
    if (!stored.isEmpty())
        exec(QStringLiteral("insert into t_bill (b_id, b_name) values ('OLD', :n)"), {stored});

    m_bill->fill(QStringLiteral("NEW1"), typed, {});
    const bool ok = m_bill->record->SaveNewRecord();
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(ok, refusal.isEmpty());
    // One box in either case: the success message when the save went through, or the refusal.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_id='NEW1'")), ok ? 1 : 0);
    if (ok)
        return;
    QCOMPARE(shown.first().text, refusal);
    // A refusal by the validation is shown as information, unlike the outcome of a write, which
    // the other tests expect as a confirmation.
    QCOMPARE(shown.first().kind, DialogService::Kind::Information);
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), 0);
}

void tst_RecordSave::refusedDateStopsTheSave()
{
    // A widget has the keyboard focus only while its window is active, so the form must be shown
    // and activated before the date field can be focused.
    m_bill->form->show();
    QApplication::setActiveWindow(m_bill->form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_bill->form.get()));
    auto *date = m_bill->control<Vel::EditDateTimePicker>(QStringLiteral("b_date"));
    date->setFocus();
    QTRY_VERIFY(date->hasFocus());
    m_bill->fill(QStringLiteral("D1"), QStringLiteral("甲"), {{QStringLiteral("1"), QStringLiteral("螺丝"), QStringLiteral("2")}});
    // Typed last, while the field still has the focus. The field is never left, so the refusal has
    // to come out of the save itself; February has no day 30.
    date->setText(QStringLiteral("2023-02-30"));

    QVERIFY(!m_bill->record->SaveNewRecord());
    QCOMPARE(takeMessages(), QStringList{QStringLiteral("日期 2023-02-30 非法！")});
    // The refusal has to come before anything is written: neither the header nor the otherwise
    // valid line may be stored.
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from t_billsub")), 0);
    QVERIFY(m_heard.isEmpty());
}

void tst_RecordSave::saveWritesMasterLinesAndLog()
{
    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("甲公司"),
                 {{QStringLiteral("1"), QStringLiteral("螺丝"), QStringLiteral("10")},
                  {QStringLiteral("2"), QStringLiteral("螺母"), QStringLiteral("2.5")}});
    m_bill->control<Vel::EditDateTimePicker>(QStringLiteral("b_date"))->setText(QStringLiteral("2024-03-01"));
    // Adds a second grid whose row the database accepts; failedSaveLeavesNothing() passes true to
    // get one that is refused. One row in t_billsub2 is expected from it below.
    m_bill->record->setSecondGrid(false);

    QVERIFY(m_bill->record->SaveNewRecord());
    QVERIFY(allConfirmations());
    QCOMPARE(takeMessages(), QStringList{saved});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_id='TB001' and b_name='甲公司'")), 1);
    QCOMPARE(lines(QStringLiteral("TB001")), (QStringList{u"1 螺丝 10"_qs, u"2 螺母 2.5"_qs}));
    QCOMPARE(count(QStringLiteral("select count(*) from t_billsub2 where Father='TB001'")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log where OpType='new' and UserID='clerk7' "
                                  "and OpTable='t_bill' and RecordID='TB001' and OpDate is not null")),
             1);
    // The check above finds the right row, and this one shows that the two grids did not add log
    // rows of their own.
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), 1);
    // The list window hears of the record once it is there to be read.
    QCOMPARE(m_heard, QStringList{u"TB001 stored 1"_qs});
    QVERIFY(!DMObj->ADOConnection->inTransaction());
}

void tst_RecordSave::failedSaveLeavesNothing_data()
{
    QTest::addColumn<QString>("secondLineQty");
    QTest::addColumn<bool>("secondGridFails");
    QTest::addColumn<QString>("reason");

    // The bad value sits in the second line on purpose: a save that wrote row by row without a
    // transaction would leave the header and the first line behind.
    QTest::newRow("second line is no number") << "1.2.3" << false << "未能保存：“1.2.3”不是有效的数值";
    // Here the lines are all valid and the refusal comes from the database itself, so the rows
    // already sent have to be taken back.
    QTest::newRow("second grid refused by the database") << "3" << true << "未能保存：有必填的字段是空的。";
}

void tst_RecordSave::failedSaveLeavesNothing()
{
    QFETCH(QString, secondLineQty);
    QFETCH(bool, secondGridFails);
    QFETCH(QString, reason);

    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("甲公司"),
                 {{QStringLiteral("1"), QStringLiteral("螺丝"), QStringLiteral("10")},
                  {QStringLiteral("2"), QStringLiteral("螺母"), secondLineQty}});
    m_bill->record->setSecondGrid(secondGridFails);

    QVERIFY(!m_bill->record->SaveNewRecord());
    QVERIFY(allConfirmations());
    QCOMPARE(takeMessages(), QStringList{reason});
    // All four tables are checked, the log included, because a log row without its record would
    // claim a save that never happened.
    for (const char *table : {"t_bill", "t_billsub", "t_billsub2", "s_Log"})
        QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0);
    QVERIFY(m_heard.isEmpty());
    // The form keeps what the user entered, and the connection goes on.
    QCOMPARE(m_bill->control<QLineEdit>(QStringLiteral("B_Name"))->text(), QStringLiteral("甲公司"));
    // Both lines are still in the grid, the bad one too, so the user can correct the value instead
    // of typing the bill again.
    QCOMPARE(m_bill->form->grid()->rowCount(), 2);
    QVERIFY(!DMObj->ADOConnection->inTransaction());
    // Rows count from 0, so row 1 is the second line. With its quantity corrected and the second
    // grid accepted, the same form saves under the same key, which shows that the failed attempt
    // neither used up TB001 nor left the connection stuck.
    m_bill->form->grid()->setCell(1, QStringLiteral("mx_qty"), QStringLiteral("3"));
    m_bill->record->setSecondGrid(false);
    QVERIFY(m_bill->record->SaveNewRecord());
    QCOMPARE(lines(QStringLiteral("TB001")).size(), 2);
}

void tst_RecordSave::twoConnectionsSaveTheSameNumber()
{
    // A second clerk with a form and a data module of his own. Both bills are filled in before
    // either is saved, so neither form can know of the other's key.
    auto other = std::make_unique<BillSession>();
    QVERIFY(other->record->dataModule() != m_bill->record->dataModule());
    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("甲公司"), {{QStringLiteral("1"), QStringLiteral("螺丝"), QStringLiteral("10")}});
    other->fill(QStringLiteral("TB001"), QStringLiteral("乙公司"),
                {{QStringLiteral("1"), QStringLiteral("钉子"), QStringLiteral("5")},
                 {QStringLiteral("2"), QStringLiteral("锤子"), QStringLiteral("1")}});

    QVERIFY(m_bill->record->SaveNewRecord());
    QVERIFY(!other->record->SaveNewRecord());
    // A typed number keeps the refusal, which names the number.
    QCOMPARE(takeMessages(), (QStringList{saved, u"保存失败！编号 TB001 已被使用，请换一个编号"_qs}));
    QVERIFY(allConfirmations());
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_name='甲公司'")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill")), 1);
    // Both bills aim at TB001, so a line of the refused one would show up here beside "1 螺丝 10".
    QCOMPARE(lines(QStringLiteral("TB001")), QStringList{u"1 螺丝 10"_qs});
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), 1);
    QCOMPARE(m_heard, QStringList{u"TB001 stored 1"_qs});
}

void tst_RecordSave::twoClerksTakeTheRuleNumber()
{
    exec(QStringLiteral("insert into s_AutoID (TableName, qz, AutoFormat, used) values ('t_bill', 'TB', '000', -1)"));
    auto other = std::make_unique<BillSession>();
    // Offering a number does not reserve it: both clerks get TB001, and the clash is settled only
    // when they save.
    QVERIFY(m_bill->record->NewRecord(QString(), QString()));
    QVERIFY(other->record->NewRecord(QString(), QString()));
    auto *key = m_bill->control<QLineEdit>(QStringLiteral("b_id"));
    auto *otherKey = other->control<QLineEdit>(QStringLiteral("b_id"));
    QCOMPARE(key->text(), QStringLiteral("TB001"));
    QCOMPARE(otherKey->text(), QStringLiteral("TB001"));
    // The key is left as NewRecord() set it and only the name is typed, so the save can treat
    // TB001 as the rule's number and replace it. A key typed by hand is refused instead.
    m_bill->control<QLineEdit>(QStringLiteral("B_Name"))->setText(QStringLiteral("甲公司"));
    other->control<QLineEdit>(QStringLiteral("B_Name"))->setText(QStringLiteral("乙公司"));

    // The second clerk's one save stores the record under the next number
    // and says so once.
    QVERIFY(m_bill->record->SaveNewRecord());
    QVERIFY(other->record->SaveNewRecord());
    QCOMPARE(takeMessages(), (QStringList{saved, u"保存成功!\n编号 TB001 已被使用，已改为 TB002。"_qs}));
    QVERIFY(allConfirmations());
    // The form has to show the number that was really stored, or the clerk would go on working
    // with TB001, which belongs to the other bill.
    QCOMPARE(otherKey->text(), QStringLiteral("TB002"));
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_id='TB002' and b_name='乙公司'")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill")), 2);
    QCOMPARE(m_heard, (QStringList{u"TB001 stored 1"_qs, u"TB002 stored 1"_qs}));

    // A number written behind the counter's back (by SQL) is skipped too.
    QVERIFY(m_bill->record->NewRecord(QString(), QString()));
    // TB001 and TB002 are used, so TB003 is offered. The SQL insert below takes it, and the save
    // has to move on to TB004. The form still holds the name 甲公司, as NewRecord() clears nothing
    // without dictionary rows.
    QCOMPARE(key->text(), QStringLiteral("TB003"));
    exec(QStringLiteral("insert into t_bill (b_id, b_name) values ('TB003', '丙公司')"));
    QVERIFY(m_bill->record->SaveNewRecord());
    QCOMPARE(takeMessages(), QStringList{u"保存成功!\n编号 TB003 已被使用，已改为 TB004。"_qs});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_id='TB004' and b_name='甲公司'")), 1);
}

// Another clerk stores the rule's number after the save looked at it and
// before it inserts: the save moves on within the same action.
void tst_RecordSave::ruleNumberTakenDuringTheSave()
{
    exec(QStringLiteral("insert into s_AutoID (TableName, qz, AutoFormat, used) values ('t_bill', 'TB', '000', -1)"));
    // Makes the key a required and unique field, so the validation looks at it as well. That look
    // finds TB001 free, because the other clerk's row is inserted later.
    addDictionaryRow(QStringLiteral("b_id"), QStringLiteral("单号"), false, false);
    QVERIFY(m_bill->record->NewRecord(QString(), QString()));
    // fill() writes the same TB001 that NewRecord() offered, and the key still counts as the
    // rule's number. The TB009 further down is a different text and counts as typed.
    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("甲公司"), {{QStringLiteral("1"), QStringLiteral("螺丝"), QStringLiteral("10")}});
    // Runs once the checks have passed, and the insert is committed over the test's own
    // connection. The clash can therefore be noticed only by the insert of the save itself.
    m_bill->record->afterValidating = [this] {
        exec(QStringLiteral("insert into t_bill (b_id, b_name) values ('TB001', '乙公司')"));
    };
    QVERIFY(m_bill->record->SaveNewRecord());
    QCOMPARE(takeMessages(), QStringList{u"保存成功!\n编号 TB001 已被使用，已改为 TB002。"_qs});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_id='TB002' and b_name='甲公司'")), 1);
    // The lines have to move to the new key together with the header; lines written for the first
    // attempt under TB001 would be missing here.
    QCOMPARE(lines(QStringLiteral("TB002")), QStringList{u"1 螺丝 10"_qs});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_id='TB001' and b_name='乙公司'")), 1);
    // Only the attempt that succeeded is logged.
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), 1);

    // A number the clerk typed is not changed: the refusal names it, once.
    m_bill->fill(QStringLiteral("TB009"), QStringLiteral("丙公司"), {});
    // Replaces the first hook, which would otherwise insert TB001 a second time and fail.
    m_bill->record->afterValidating = [this] {
        exec(QStringLiteral("insert into t_bill (b_id, b_name) values ('TB009', '丁公司')"));
    };
    QVERIFY(!m_bill->record->SaveNewRecord());
    QCOMPARE(takeMessages(), QStringList{u"保存失败！编号 TB009 已被使用，请换一个编号"_qs});
    QCOMPARE(m_bill->control<QLineEdit>(QStringLiteral("b_id"))->text(), QStringLiteral("TB009"));
}

void tst_RecordSave::savesMoveTheNumberCounter()
{
    exec(QStringLiteral("insert into s_AutoID (TableName, qz, AutoFormat, used) values ('t_bill', 'TB', '000', -1)"));
    QVERIFY(m_bill->record->NewRecord(QString(), QString()));
    QCOMPARE(m_bill->control<QLineEdit>(QStringLiteral("b_id"))->text(), QStringLiteral("TB001"));
    // Saving the offered number moves the counter from unset to 1.
    storeBill(QStringLiteral("TB001"), {});
    QCOMPARE(count(QStringLiteral("select LastNo from s_AutoID where TableName='t_bill'")), 1);
    // A larger number typed by hand moves the counter past it; a smaller
    // one or a key without a number leaves it.
    storeBill(QStringLiteral("TB040"), {});
    storeBill(QStringLiteral("TB007"), {});
    storeBill(QStringLiteral("TB040复制"), {});
    storeBill(QStringLiteral("手工"), {});
    // Digits where the running number sits, under another prefix.
    storeBill(QStringLiteral("XB999"), {});
    // After TB040 the counter stands at 40. TB007 is smaller, "TB040复制" and "手工" do not end in a
    // number, and XB999 has another prefix, so none of them moves it. Had XB999 counted, the value
    // would be 999; had the last save simply been copied, 7 could appear.
    QCOMPARE(count(QStringLiteral("select LastNo from s_AutoID where TableName='t_bill'")), 40);
    QVERIFY(m_bill->record->NewRecord(QString(), QString()));
    QCOMPARE(m_bill->control<QLineEdit>(QStringLiteral("b_id"))->text(), QStringLiteral("TB041"));
    // A deleted record's number is not offered again.
    exec(QStringLiteral("delete from t_bill where b_id='TB040'"));
    // With TB040 deleted the highest plain number left is TB007, so TB041 can come only from the
    // counter: 40 + 1. It is the same number as offered before, since no save has used it.
    QVERIFY(m_bill->record->NewRecord(QString(), QString()));
    QCOMPARE(m_bill->control<QLineEdit>(QStringLiteral("b_id"))->text(), QStringLiteral("TB041"));
}

void tst_RecordSave::updateStoresTheRemainingLines()
{
    storeBill(QStringLiteral("TB001"), {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")},
                                        {QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")},
                                        {QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("3")},
                                        {QStringLiteral("4"), QStringLiteral("丁"), QStringLiteral("4")}});
    // Another saved bill keeps its lines.
    storeBill(QStringLiteral("TB002"), {{QStringLiteral("1"), QStringLiteral("戊"), QStringLiteral("5")}});
    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("新客户"),
                 {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")},
                  {QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")},
                  {QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("3")},
                  {QStringLiteral("4"), QStringLiteral("丁"), QStringLiteral("4")}});
    // The rows move up after the first removal: taking out row 1 drops 乙 and leaves 甲, 丙, 丁, so
    // row 2 is then 丁. What remains is 甲 and 丙.
    m_bill->form->grid()->removeRow(1);
    m_bill->form->grid()->removeRow(2);
    m_bill->record->Mode = QStringLiteral("mod");

    QVERIFY(m_bill->record->UpdateRecord(QStringLiteral("TB001")));
    QVERIFY(allConfirmations());
    QCOMPARE(takeMessages(), QStringList{updated});
    // The remaining lines keep their numbers 1 and 3; the gap is not closed. The removed lines
    // must be gone from the table as well, not just from the grid.
    QCOMPARE(lines(QStringLiteral("TB001")), (QStringList{u"1 甲 1"_qs, u"3 丙 3"_qs}));
    QCOMPARE(lines(QStringLiteral("TB002")), QStringList{u"1 戊 5"_qs});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_id='TB001' and b_name='新客户'")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log where OpType='mod' and RecordID='TB001'")), 1);
    // storeBill() cleared the broadcasts, so the one heard here belongs to the update.
    QCOMPARE(m_heard, QStringList{u"TB001 stored 1"_qs});
}

// A document of more lines than one insert statement takes, saved and then
// updated with another number of lines: every line arrives, in its order.
void tst_RecordSave::manyLinesAreStoredInTheirOrder()
{
    const auto bill = [](int count) {
        QList<QStringList> lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringList{QString::number(i), QStringLiteral("货%1").arg(i), QString::number(i * 0.5)};
        return lines;
    };
    // The first arg() replaces both places marked %1 and the second one fills %2, so i = 3 gives
    // "3 货3 1.5", the form lines() returns.
    const auto stored = [](int count) {
        QStringList rows;
        for (int i = 1; i <= count; ++i)
            rows << QStringLiteral("%1 货%1 %2").arg(i).arg(QString::number(i * 0.5));
        return rows;
    };
    storeBill(QStringLiteral("TB001"), bill(457));
    QCOMPARE(lines(QStringLiteral("TB001")), stored(457));

    // Fewer lines than before, so the 457 - 203 = 254 surplus ones must disappear. An update that
    // only overwrote or added lines would leave them in the table.
    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("新客户"), bill(203));
    m_bill->record->Mode = QStringLiteral("mod");
    QVERIFY(m_bill->record->UpdateRecord(QStringLiteral("TB001")));
    QCOMPARE(takeMessages(), QStringList{updated});
    QCOMPARE(lines(QStringLiteral("TB001")), stored(203));
}

void tst_RecordSave::failedUpdateKeepsTheStoredRecord_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a line is no number") << "TB001" << "1.2.3" << "未能保存：“1.2.3”不是有效的数值";
    // The line is valid and only the key is unknown: the update has to report the missing record
    // and must not insert it.
    QTest::newRow("no record under the key") << "TB404" << "1" << gone;
}

// One message with the reason; nothing is thrown on to the form.
void tst_RecordSave::failedUpdateKeepsTheStoredRecord()
{
    QFETCH(QString, id);
    QFETCH(QString, qty);
    QFETCH(QString, reason);

    storeBill(QStringLiteral("TB001"), {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")},
                                        {QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")}});
    // For the unknown key both the form and the call use TB404, while the stored bill stays TB001;
    // in the other row they are the same bill.
    m_bill->fill(id, QStringLiteral("新客户"), {{QStringLiteral("1"), QStringLiteral("丙"), qty}});
    m_bill->record->Mode = QStringLiteral("mod");

    QVERIFY(!m_bill->record->UpdateRecord(id));
    QCOMPARE(takeMessages(), QStringList{reason});
    // The old name is still found, so the header was not changed, or was changed back.
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_name='旧客户'")), 1);
    QCOMPARE(lines(QStringLiteral("TB001")), (QStringList{u"1 甲 1"_qs, u"2 乙 2"_qs}));
    // Counts the lines of all bills, so a line stored under TB404 would be noticed too. The single
    // log row checked next is the one storeBill() left.
    QCOMPARE(count(QStringLiteral("select count(*) from t_billsub")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), 1);
    QVERIFY(m_heard.isEmpty());
    QVERIFY(!DMObj->ADOConnection->inTransaction());
}

// Two clerks open the same bill; the second to save is refused, the stored
// bill keeps the first one's work and the second one's form keeps its input.
void tst_RecordSave::staleSaveIsRefused()
{
    storeBill(QStringLiteral("TB001"), {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")}});
    auto clerkB = std::make_unique<BillSession>();
    // Both clerks load the bill before either saves, so both hold the same version. The grids are
    // emptied first, because m_bill still shows the line storeBill() typed.
    for (BillSession *clerk : {m_bill.get(), clerkB.get()}) {
        clerk->form->grid()->clear();
        clerk->record->Mode = QStringLiteral("mod");
        QVERIFY(clerk->record->LoadRecord(QStringLiteral("TB001")));
    }
    clerkB->fill(QStringLiteral("TB001"), QStringLiteral("乙的修改"), {{QStringLiteral("1"), QStringLiteral("乙"), QStringLiteral("2")}});
    QVERIFY(clerkB->record->UpdateRecord(QStringLiteral("TB001")));
    QCOMPARE(takeMessages(), QStringList{updated});
    m_heard.clear();

    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("甲的修改"),
                 {{QStringLiteral("1"), QStringLiteral("丙"), QStringLiteral("3")},
                  {QStringLiteral("2"), QStringLiteral("丁"), QStringLiteral("4")}});
    // The other clerk's save raised the stored version, so the version this form read no longer
    // matches and nothing of it may be written.
    QVERIFY(!m_bill->record->UpdateRecord(QStringLiteral("TB001")));
    QVERIFY(allConfirmations());
    QCOMPARE(takeMessages(), QStringList{changed});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_name='乙的修改'")), 1);
    QCOMPARE(lines(QStringLiteral("TB001")), QStringList{u"1 乙 2"_qs});
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log where OpType='mod'")), 1);
    QVERIFY(m_heard.isEmpty());
    QCOMPARE(m_bill->control<QLineEdit>(QStringLiteral("B_Name"))->text(), QStringLiteral("甲的修改"));
    QCOMPARE(m_bill->form->grid()->rowCount(), 2);
    // Asking again changes nothing; the clerk who saved goes on saving.
    QVERIFY(!m_bill->record->UpdateRecord(QStringLiteral("TB001")));
    QCOMPARE(takeMessages(), QStringList{changed});
    clerkB->control<QLineEdit>(QStringLiteral("B_Name"))->setText(QStringLiteral("乙再改"));
    // A form's own save has to carry its remembered version along. If it kept the one it loaded,
    // this second update would be refused as stale by its own first one.
    QVERIFY(clerkB->record->UpdateRecord(QStringLiteral("TB001")));
    QCOMPARE(takeMessages(), QStringList{updated});
    // A record changed behind the forms' backs (by SQL, another program)
    // counts as changed when it raises the version.
    exec(QStringLiteral("update t_bill set b_version=b_version+1 where b_id='TB001'"));
    QVERIFY(!clerkB->record->UpdateRecord(QStringLiteral("TB001")));
    QCOMPARE(takeMessages(), QStringList{changed});
}

// A record is deleted only as it was read: one another clerk saved since
// is refused, as a stale update is, and stays whole.
void tst_RecordSave::deleteOfARecordSavedSinceItWasRead()
{
    storeBill(QStringLiteral("TB001"), {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")}});
    // The version as someone saw it before the other clerk's update; it is handed to the delete
    // below.
    const qint64 read = count(QStringLiteral("select b_version from t_bill where b_id='TB001'"));
    auto clerkB = std::make_unique<BillSession>();
    clerkB->form->grid()->clear();
    clerkB->record->Mode = QStringLiteral("mod");
    QVERIFY(clerkB->record->LoadRecord(QStringLiteral("TB001")));
    // Only the name changes and the loaded line stays in the grid, so the stored bill has the new
    // name and the old line "1 甲 1".
    clerkB->control<QLineEdit>(QStringLiteral("B_Name"))->setText(QStringLiteral("乙的修改"));
    QVERIFY(clerkB->record->UpdateRecord(QStringLiteral("TB001")));
    takeMessages();

    // Deletes by key and version without a form of its own.
    BillKind kind;
    kind.DeleteReadDocument(QStringLiteral("TB001"), read);
    QVERIFY(allConfirmations());
    QCOMPARE(takeMessages(), QStringList{changedBeforeDelete});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_name='乙的修改'")), 1);
    QCOMPARE(lines(QStringLiteral("TB001")), QStringList{u"1 甲 1"_qs});
    // The two saves left rows with "new" and "mod"; any other kind of row would be the log of a
    // delete that was refused.
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log where OpType<>'new' and OpType<>'mod'")), 0);

    // Read again, it goes; then it is gone for a reader of any version.
    kind.DeleteReadDocument(QStringLiteral("TB001"), read + 1);
    QCOMPARE(takeMessages(), QStringList{deleted});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from t_billsub")), 0);
    // The version is the right one this time, but the record no longer exists, so the message has
    // to say that it is gone and not that it was changed.
    kind.DeleteReadDocument(QStringLiteral("TB001"), read + 1);
    QCOMPARE(takeMessages(), QStringList{goneBeforeDelete});
}

// Deletes the same key twice without giving a version: the first call removes the header and its
// lines, the second has to report that the record is no longer there.
void tst_RecordSave::deleteLocksTheHeaderFirst()
{
    storeBill(QStringLiteral("TB001"), {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")}});
    BillKind kind;
    kind.DeleteDocument(QStringLiteral("TB001"));
    QCOMPARE(takeMessages(), QStringList{deleted});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from t_billsub")), 0);
    // A record someone else deleted meanwhile is no success.
    kind.DeleteDocument(QStringLiteral("TB001"));
    QCOMPARE(takeMessages(), QStringList{goneBeforeDelete});
    // One log row for two calls: a delete that found nothing must not be logged.
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log where RecordID='TB001' and OpType<>'new'")), 1);
}

void tst_RecordSave::fieldsWithoutADate_data()
{
    QTest::addColumn<bool>("stored"); // an update, else a new record
    QTest::addColumn<QString>("headerDate");
    QTest::addColumn<QString>("lineDate");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("no such day") << false << "2026-02-30" << "" << "交货日期“2026-02-30”不是有效的日期，请改正后再保存。";
    QTest::newRow("zero date") << true << "0000-00-00" << "" << "交货日期“0000-00-00”不是有效的日期，请改正后再保存。";
    QTest::newRow("a word") << false << "tomorrow" << "2026-01-01" << "交货日期“tomorrow”不是有效的日期，请改正后再保存。";
    QTest::newRow("a line's cell") << true << "2026-01-31" << "2026-13-01"
                                   << "明细第 2 行的交货期“2026-13-01”不是有效的日期，请改正后再保存。";
    // Blanks around the date and single digits for month and day are accepted, so " 2026-2-3 " is
    // saved.
    QTest::newRow("dates") << true << " 2026-2-3 " << "2026-02-28" << "";
}

// A date field that was never left holds no valid date: refused before the
// save, naming the field by its caption, whichever field has the focus.
void tst_RecordSave::fieldsWithoutADate()
{
    QFETCH(bool, stored);
    QFETCH(QString, headerDate);
    QFETCH(QString, lineDate);
    QFETCH(QString, refusal);

    addDictionaryRow(QStringLiteral("b_date"), QStringLiteral("交货日期"), true, true);
    // Inserted directly because addDictionaryRow() writes rows for t_bill only. The caption 交货期 is
    // what the message has to show in place of mx_date.
    exec(QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName, col_Caption) "
                        "values ('t_billsub', 'mx_date', '交货期')"));
    if (stored)
        storeBill(QStringLiteral("TB001"), {});
    m_bill->record->Mode = stored ? QStringLiteral("mod") : QStringLiteral("new");
    // The lines carry a fourth value, the date. The first line's date is always valid, so a
    // message about the lines can only mean the second one.
    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("新名称"),
                 {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("2026-01-01")},
                  {QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("1"), lineDate}});
    m_bill->control<Vel::EditDateTimePicker>(QStringLiteral("b_date"))->setText(headerDate);

    const bool ok = stored ? m_bill->record->UpdateRecord(QStringLiteral("TB001")) : m_bill->record->SaveNewRecord();
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(ok, refusal.isEmpty());
    QCOMPARE(shown.size(), 1);
    // Looking for the new name works for both cases: an update that was refused leaves the bill
    // under 旧客户, and a new record that was refused leaves none.
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_name='新名称'")), ok ? 1 : 0);
    if (ok)
        return;
    QCOMPARE(shown.first().text, refusal);
    QCOMPARE(shown.first().kind, DialogService::Kind::Information);
    // The wrong text stays in the field as typed, so the clerk can see and correct it.
    QCOMPARE(m_bill->control<Vel::EditDateTimePicker>(QStringLiteral("b_date"))->text(), headerDate);
}

// A value the database refuses is told by its cause, not as the network.
void tst_RecordSave::refusalNamesItsCause()
{
    TDMObj *dm = m_bill->record->dataModule();
    const bool sqlite = dm->ADOConnection->dialect() == Vel::SqlDialect::SQLite;
    QString random;
    // Sixteen hex digits at most per round make a text of nearly 16,000 characters. It is random
    // because PostgreSQL compresses long values, and a repeated letter could shrink enough to fit
    // into the index.
    for (int i = 0; i < 1000; ++i)
        random += QString::number(QRandomGenerator::global()->generate64(), 16);
    QString expected;
    if (sqlite) {
        // No room for one more page in the file, nor free pages that rows
        // of earlier tests left.
        QSqlQuery pages(dm->ADOConnection->database());
        // Rewrites the file without its free pages. SQLite refuses this inside a transaction, so
        // none may be open on this connection.
        QVERIFY(pages.exec(QStringLiteral("VACUUM")));
        QVERIFY(pages.exec(QStringLiteral("PRAGMA page_count")) && pages.next());
        const int used = pages.value(0).toInt();
        // Sets the limit to the size the file has now: any row that needs one more page fails as
        // if the disk were full. The limit belongs to this connection and is not stored in the
        // file.
        QVERIFY(pages.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(used)));
        expected = QStringLiteral("未能保存：数据库磁盘已满。请联系管理员腾出磁盘空间后再试。");
    } else {
        // A text far too long for a btree index entry.
        exec(QStringLiteral("alter table t_bill alter column b_memo type text"));
        exec(QStringLiteral("create index ix_t_bill_memo on t_bill (b_memo)"));
        expected = QStringLiteral("未能保存：有字段的内容太长，数据库无法为它建立索引（例如编号或名称过长）。请缩短后再试。");
    }
    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("甲"), {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")}});
    m_bill->control<QPlainTextEdit>(QStringLiteral("b_memo"))->setPlainText(random);
    // This local result hides the message constant of the same name inside this function.
    const bool saved = m_bill->record->SaveNewRecord();
    // Dropped before the first check, because a failing check returns at once and the index would
    // stay behind for the tests that follow.
    if (!sqlite)
        exec(QStringLiteral("drop index ix_t_bill_memo"));
    QVERIFY(!saved);
    QCOMPARE(takeMessages(), QStringList{expected});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill")), 0);

    // On PostgreSQL a key longer than its column is refused by its length.
    if (!sqlite) {
        // The long memo is emptied so that the key of 41 letters is the one thing left to refuse.
        m_bill->control<QPlainTextEdit>(QStringLiteral("b_memo"))->clear();
        m_bill->control<QLineEdit>(QStringLiteral("b_id"))->setText(QString(41, u'K'));
        QVERIFY(!m_bill->record->SaveNewRecord());
        QCOMPARE(takeMessages(), QStringList{u"未能保存：有字段的内容太长，超出了数据库允许的长度。请缩短后再试。"_qs});
    }
}

void tst_RecordSave::failureMessages_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("transient");

    // Five characters are a PostgreSQL state and plain numbers are SQLite result codes; both kinds
    // have to lead to the same wording for the same cause.
    QTest::newRow("PostgreSQL disk full") << "53100" << "数据库磁盘已满" << false;
    QTest::newRow("SQLite disk full") << "13" << "数据库磁盘已满" << false;
    // Among these rows a deadlock and a serialization failure alone count as transient. Waiting
    // too long for a lock reads much the same to the user but is not marked so.
    QTest::newRow("deadlock") << "40P01" << "他人正在同时保存同一记录" << true;
    QTest::newRow("serialization") << "40001" << "他人正在同时保存同一记录" << true;
    QTest::newRow("index row too large") << "54000" << "数据库无法为它建立索引" << false;
    QTest::newRow("SQLite unique") << "2067" << "与已有的记录重复" << false;
    QTest::newRow("SQLite constraint, primary code") << "19" << "不符合数据库的规则" << false;
    QTest::newRow("administrator ended the session") << "57P01" << "与数据库服务器的连接中断" << false;
    QTest::newRow("connection failure") << "08006" << "与数据库服务器的连接中断" << false;
    QTest::newRow("server starting up") << "57P03" << "数据库服务器正在启动或关闭" << false;
    QTest::newRow("lock wait bounded") << "55P03" << "数据库正忙：他人正在保存，等待超时" << false;
    QTest::newRow("SQLite busy") << "5" << "数据库正忙：他人正在保存，等待超时" << false;
    // An extended SQLite code: 778 = 3 * 256 + 10, where the low byte 10 is the general I/O error.
    // The unique violation 2067 = 8 * 256 + 19 is likewise a special case of 19.
    QTest::newRow("SQLite I/O error at write") << "778" << "读写数据库文件出错" << false;
    QTest::newRow("no code, nothing lost") << "" << "详情已记入程序日志" << false;
    // A code without a wording of its own is shown as it is, so it can be reported.
    QTest::newRow("unknown") << "XX123" << "错误代码 XX123" << false;
}

// Every cause in Chinese, and never the server's own words.
void tst_RecordSave::failureMessages()
{
    QFETCH(QString, code);
    QFETCH(QString, cause);
    QFETCH(bool, transient);

    // The same deadlock text goes with each code, so the cause can only be right if it is taken
    // from the code. It also serves to show that no English server text gets into the message.
    const QString serverText = QStringLiteral("ERROR:  deadlock detected DETAIL: Process 4711 waits for ShareLock");
    const Vel::DatabaseError error(QSqlError(QStringLiteral("QPSQL: Unable to create query"), serverText,
                                             QSqlError::StatementError, code));
    const QString shown = SaveFailure::message(error, SaveFailure::Action::Save);
    QVERIFY2(shown.startsWith(u"未能保存：") && shown.contains(cause), qPrintable(shown));
    QVERIFY(!shown.contains(u"ERROR") && !shown.contains(u"deadlock"));
    // The network may be mentioned only when the connection was really cut, and must be mentioned
    // then. A full disk or a lock must not send the user looking at cables.
    QCOMPARE(shown.contains(u"网络"), cause.contains(u"连接中断"));
    QCOMPARE(SaveFailure::isTransient(error), transient);
    QVERIFY(SaveFailure::message(error, SaveFailure::Action::Delete).startsWith(u"未能删除："));
    // The program's own refusals are shown as they are worded.
    QCOMPARE(SaveFailure::message(Vel::DatabaseError(QStringLiteral("明细表格中没有列 mx_x")), SaveFailure::Action::Save),
             QStringLiteral("未能保存：明细表格中没有列 mx_x"));
}

void tst_RecordSave::saveAfterTheSessionWasDropped_data()
{
    QTest::addColumn<bool>("stored");

    QTest::newRow("new record") << false;
    QTest::newRow("update") << true;
}

// The server ended the form's session while the clerk was typing: the save
// opens it again and stores the record.
void tst_RecordSave::saveAfterTheSessionWasDropped()
{
    QFETCH(bool, stored);

    // A required and unique name gives the validation something to ask the database, so the
    // dropped session is met before the write begins.
    addDictionaryRow(QStringLiteral("b_name"), QStringLiteral("客户名称"), false, false);
    if (stored) {
        storeBill(QStringLiteral("TB001"), {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")}});
        m_bill->record->Mode = QStringLiteral("mod");
    }
    // The session is ended from outside while the form has no transaction open, so nothing is lost
    // and the save can start afresh on a new one.
    m_sql->loseConnection(*m_bill->record->dataModule()->ADOConnection);
    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("断线后"),
                 {{QStringLiteral("1"), QStringLiteral("乙"), QStringLiteral("2")}});

    QVERIFY(stored ? m_bill->record->UpdateRecord(QStringLiteral("TB001")) : m_bill->record->SaveNewRecord());
    // The usual success text and nothing else: the clerk is not told of the interruption.
    QCOMPARE(takeMessages(), QStringList{stored ? updated : saved});
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_name='断线后'")), 1);
    QCOMPARE(lines(QStringLiteral("TB001")), QStringList{u"1 乙 2"_qs});
}

void tst_RecordSave::linkLostForGoodDuringTheWrite_data()
{
    // Uses the same two rows, a new record and an update.
    saveAfterTheSessionWasDropped_data();
}

// The server goes away in the middle of the write and cannot be reached
// again: the save tells that cause in one box and throws nothing, though
// nothing more can be asked of the database.
void tst_RecordSave::linkLostForGoodDuringTheWrite()
{
    QFETCH(bool, stored);

    if (stored) {
        storeBill(QStringLiteral("TB001"), {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")}});
        m_bill->record->Mode = QStringLiteral("mod");
    }
    m_bill->fill(QStringLiteral("TB001"), QStringLiteral("断线中"), {{QStringLiteral("1"), QStringLiteral("乙"), QStringLiteral("2")}});
    m_bill->record->setSecondGrid(false);
    Vel::SqlConnection &connection = *m_bill->record->dataModule()->ADOConnection;
    // Called by the record object while the write is under way, when a lost connection can no
    // longer be hidden by starting over unnoticed.
    m_bill->record->whileWriting = [&] {
        // Set before the connection is cut, so an attempt to reconnect finds a directory that does
        // not exist or a port where nothing is expected to listen. The other order would let it
        // come back to the real database.
        connection.setConnectionSource([&] {
            return connection.dialect() == Vel::SqlDialect::SQLite
                ? QStringLiteral("Provider=SQLite;Data Source=/nonexistent-velmora-dir/gone.db")
                : QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=gone;User ID=gone");
        });
        m_sql->loseConnection(connection);
    };

    // Starts as true so that the check below fails unless the save really returned false. It hides
    // the message constant of the same name here.
    bool saved = true;
    try {
        saved = stored ? m_bill->record->UpdateRecord(QStringLiteral("TB001")) : m_bill->record->SaveNewRecord();
    } catch (const std::exception &e) {
        QFAIL(qPrintable(QStringLiteral("the save threw: ") + QString::fromUtf8(e.what())));
    }
    QVERIFY(!saved);
    QVERIFY(allConfirmations());
    const QStringList shown = takeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(u"未能保存：") && shown.first().contains(u"连接"), qPrintable(shown.first()));
    // The test's own connection is not affected and can still look: nothing of the interrupted
    // write may be stored.
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill where b_name='断线中'")), 0);
    QVERIFY(m_heard.isEmpty());
}

void tst_RecordSave::deleteRule_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("shown"); // the start of the message, empty for none

    const QString inUse = QStringLiteral("该单据已有明细，不能删除！");
    // The wording for a rule refused because of its text. Rules that pass that check but fail
    // while running have another one, used by the last two rows.
    const QString notSelect = QStringLiteral("表 t_bill 的删除规则不是只带参数 :b_id 的单条 SELECT 查询");
    QTest::newRow("no registry row") << false << "" << true << "";
    QTest::newRow("empty rule") << true << "" << true << "";
    QTest::newRow("blank rule") << true << "  \n " << true << "";
    // A rule forbids the delete by returning a row. The bill in the test has one line, so this one
    // does, and the message of the registry row is shown.
    QTest::newRow("rule returns rows") << true << "select Father from t_billsub where Father=:b_id" << false
                                       << inUse;
    // The parameter is accepted in upper case too, and 1=0 makes the query return nothing, which
    // allows the delete.
    QTest::newRow("rule returns none") << true << "select Father from t_billsub where Father=:B_ID and 1=0"
                                       << true << "";
    // A leading comment, line breaks, mixed case and one closing semicolon do not stop a rule from
    // counting as a single query.
    QTest::newRow("rule over lines with a comment")
        << true << "-- 有明细的单据不能删除\nSELECT Father\n  from t_billsub\n where Father = :b_id;" << false << inUse;
    QTest::newRow("not a select") << true << "delete from t_bill where b_id=:b_id" << false << notSelect;
    // The second statement makes the rule invalid as a whole, although it begins with a select.
    QTest::newRow("select then a delete")
        << true << "select 1 from t_bill where b_id=:b_id; delete from t_bill where b_id=:b_id" << false
        << notSelect;
    QTest::newRow("other parameter") << true << "select 1 from t_bill where b_id=:b_id and b_name=:name" << false
                                     << notSelect;
    // Without :b_id the answer would not depend on the bill at all, so such a rule is refused
    // rather than run.
    QTest::newRow("without the key") << true << "select 1 from t_bill" << false << notSelect;
    QTest::newRow("with, then select") << true
                                       << "with lines as (select Father from t_billsub) select 1 from lines where Father=:b_id"
                                       << false << inUse;
    // Begins like a query and uses the right parameter, so its text is accepted; the write inside
    // must be turned down when it runs. The row after it does the same with a select that creates
    // a table.
    QTest::newRow("with that writes") << true
                                      << "with gone as (delete from t_billsub where Father=:b_id returning Father) "
                                         "select * from gone"
                                      << false << "表 t_bill 的删除规则无法执行";
    QTest::newRow("select that writes") << true << "select * into t_stolen from t_bill where b_id=:b_id" << false
                                        << "表 t_bill 的删除规则无法执行";
}

void tst_RecordSave::deleteRule()
{
    QFETCH(bool, registered);
    QFETCH(QString, rule);
    QFETCH(bool, allowed);
    QFETCH(QString, shown);

    // The bill has one line, so rules that look in t_billsub find a row for it.
    storeBill(QStringLiteral("TB001"), {{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")}});
    if (registered) {
        // The save table is spelled T_BILL here while the check is called with t_bill, and the row
        // is expected to be found all the same.
        exec(QStringLiteral("insert into s_module (b_id, b_MainTableName, b_MainSaveTableName, judgecondition, message) "
                            "values ('t_bill', 't_bill', 'T_BILL', :rule, '该单据已有明细，不能删除！')"),
             {rule});
    }

    QCOMPARE(m_bill->record->CheckDeleteRule(QStringLiteral("t_bill"), QStringLiteral("TB001")), allowed);
    const QList<DialogService::Shown> messages = DialogService::takeShown();
    // A rule that allows the delete must not show anything.
    QCOMPARE(messages.size(), shown.isEmpty() ? 0 : 1);
    if (!shown.isEmpty())
        QVERIFY2(messages.first().text.startsWith(shown), qPrintable(messages.first().text));
    // Asking whether a bill may be deleted must not change anything, whatever the rule tries: the
    // header, the line and the absence of t_stolen are checked after each row.
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from t_billsub")), 1);
    QVERIFY(!m_bill->record->dataModule()->ADOConnection->hasTable(QStringLiteral("t_stolen")));
}

void tst_RecordSave::deleteRuleLeavesTheConnectionWritable()
{
    // This rule returns a row for a key that is stored and nothing for any other, so TB001 is
    // refused and TB404 is allowed.
    exec(QStringLiteral("insert into s_module (b_id, b_MainSaveTableName, judgecondition, message) "
                        "values ('t_bill', 't_bill', 'select b_id from t_bill where b_id=:b_id', '不能删除')"));
    exec(QStringLiteral("insert into t_bill (b_id) values ('TB001')"));
    // Outside a transaction, as a kind's delete calls it, and inside one.
    QVERIFY(!m_bill->record->CheckDeleteRule(QStringLiteral("t_bill"), QStringLiteral("TB001")));
    TDMObj *dm = m_bill->record->dataModule();
    // Whatever the check opened for itself has to be closed again when it returns.
    QVERIFY(!dm->ADOConnection->inTransaction());
    m_bill->record->writeInTransaction([&] {
        QVERIFY(m_bill->record->CheckDeleteRule(QStringLiteral("t_bill"), QStringLiteral("TB404")));
        // Inside a caller's transaction the check must leave that transaction open; ending it
        // would commit or lose the caller's work halfway.
        QVERIFY(dm->ADOConnection->inTransaction());
        dm->q_tmp->setSql(QStringLiteral("delete from t_bill where b_id='TB001'"));
        // A write right after the check, on the same connection and in the same transaction, shows
        // that the check left no restriction behind. One row is affected, the TB001 inserted
        // above.
        QCOMPARE(dm->q_tmp->execSql(), 1);
        // Written in the same transaction as the delete, so the two are stored together or not at
        // all.
        m_bill->record->WriteLog(QStringLiteral("TB001"));
    });
    // Counted over the test's own connection, so both results show that the transaction was
    // committed.
    QCOMPARE(count(QStringLiteral("select count(*) from t_bill")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log where RecordID='TB001'")), 1);
}

// Supplies main() with an application object, which the widgets need. The class is declared in a
// source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(tst_RecordSave)
#include "tst_recordsave.moc"
