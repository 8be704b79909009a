/*
 * Drives the dictionary entry form through loading, editing, closing, saving, copying and
 * previewing, and deletes an entry through its record object without a form. Most tests open the
 * form with open(), change its edits as a user or chooser would, then compare the messages shown
 * and the rows left in b_other. Tests that depend on a right insert it with grant() before the
 * form is created. The database, data module and session user are set up anew for each data row.
 */
#include <tests/support/FormTestSupport.h>

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/TOtherFrm.h>
#include <masterdata/TRecordObject_Other.h>

#include <framework/data/TDMObj.h>

#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>

#include <QLabel>
#include <QToolButton>

using namespace FormTest;
using Vel::DialogService;

namespace {

// Makes prepareReport callable from the test and inherits the constructors, so that
// CreateForRecord can build this class just as it builds the form itself.
class ReportProbe : public TOtherFrm
{
public:
    using TOtherFrm::prepareReport;
    using TOtherFrm::TOtherFrm;
};

const QString entry = QStringLiteral("07001"); // 国别: 中国

} // namespace

class tst_DictionaryForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsEntry();
    void changesBeforeClose_data();
    void changesBeforeClose();
    void newEntryAndCopy();
    void readOnlySavesByNoPath_data();
    void readOnlySavesByNoPath();
    void otherRightsLeaveTheFormUsable_data();
    void otherRightsLeaveTheFormUsable();
    void previewHandsTheEntryThreeTimes();
    void deleteRemovesEntry();

private:
    std::unique_ptr<TOtherFrm> open(const QString &mode, const QString &id);
    QVariant value(const QString &sql, const QVariantList &params = {});
    void grant(const QString &level);

    // Set once in initTestCase() and kept for the whole run, while the two members below are
    // replaced for each data row.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
};

void tst_DictionaryForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_DictionaryForm::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_owner = std::make_unique<QObject>();
    // The data module is given no database, so makeCurrent() has to come first.
    CreateDataModule(m_owner.get());
    DialogService::reset();
    // Must be the same user that grant() writes into b_user_qx, or the granted level would not
    // concern the session under test.
    Vel::Session::instance().setUserId(QStringLiteral("admin"));
}

void tst_DictionaryForm::cleanup()
{
    QCOMPARE(DialogService::pendingSteps(), 0);
    // The session is a process-wide instance that outlives the row, so the user has to be removed
    // by hand. The data module's owner then goes before the database it was set up on.
    Vel::Session::instance().clear();
    m_owner.reset();
    m_db.reset();
}

std::unique_ptr<TOtherFrm> tst_DictionaryForm::open(const QString &mode, const QString &id)
{
    // The last argument is the category: a form opened as new shows 07 in b_cateid before anything
    // is typed.
    std::unique_ptr<TOtherFrm> form(TMasterForm::CreateForRecord<TOtherFrm>(nullptr, mode, id, QStringLiteral("07")));
    form->show();
    return form;
}

QVariant tst_DictionaryForm::value(const QString &sql, const QVariantList &params)
{
    return SqlFixture(*m_db).value(sql, params);
}

void tst_DictionaryForm::grant(const QString &level)
{
    // Needs no undoing, because the row disappears with the database in cleanup().
    SqlFixture(*m_db).exec(QStringLiteral("insert into b_user_qx (Father, userid, moduleid, qx_level) "
                                          "values ('admin', 'admin', 'b_other', :level)"),
                           {level});
}

void tst_DictionaryForm::loadsEntry()
{
    const auto form = open(QStringLiteral("mod"), entry);
    QCOMPARE(form->windowTitle(), QStringLiteral("数据字典"));
    QCOMPARE(text(form.get(), QStringLiteral("b_name_c")), QStringLiteral("中国"));
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("07"));
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("label_b_id"))->text(), QStringLiteral("编   号"));
    // The key of an existing entry is locked even when the form as a whole can be edited.
    QVERIFY(edit(form.get(), QStringLiteral("b_id"))->isReadOnly());
    QVERIFY(!form->isReadOnly());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_DictionaryForm::changesBeforeClose_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("asks");
    QTest::newRow("name") << "b_name_c" << true;
    QTest::newRow("description") << "b_desc" << true;
    QTest::newRow("reserve number") << "b_1" << true;
    QTest::newRow("reserve text") << "b_2" << true;
    // A changed category does not count as a modification: with 08 in the edit, closing asks
    // nothing and the stored value stays 07.
    QTest::newRow("category alone") << "b_cateid" << false;
}

void tst_DictionaryForm::changesBeforeClose()
{
    QFETCH(QString, field);
    QFETCH(bool, asks);
    const auto form = open(QStringLiteral("mod"), entry);
    // The category arrives as the chooser writes it: into the edit.
    edit(form.get(), field)->setText(QStringLiteral("08"));
    QCOMPARE(form->isModified(), asks);
    // The answer must be queued before close(), which raises the question while it runs. Queuing
    // one for the category row would leave a pending step, and cleanup() would fail.
    if (asks)
        DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), asks ? QStringList{QStringLiteral("数据已改变，是否保存!")} : QStringList());
    QCOMPARE(value(QStringLiteral("select b_cateid from b_other where b_id=:id"), {entry}).toString(), QStringLiteral("07"));
}

void tst_DictionaryForm::newEntryAndCopy()
{
    const auto form = open(QStringLiteral("new"), QString());
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("07"));
    edit(form.get(), QStringLiteral("b_id"))->setText(QStringLiteral("07901"));
    edit(form.get(), QStringLiteral("b_name_c"))->setText(QStringLiteral("冰岛"));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    // The copy keeps name and category but gets its own key, 07901 becoming 07901复制, so the next
    // save adds a second row instead of updating the first.
    form->copyRecord();
    QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("07901复制"));
    QVERIFY(form->saveRecord());
    // Only the second save's message is expected here, so reading shownTexts() also empties it.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from b_other where b_name_c='冰岛' and b_cateid='07'")).toInt(), 2);
    QVERIFY(form->close());
}

void tst_DictionaryForm::readOnlySavesByNoPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("save button") << "save";
    // Matches no branch in the test body: the close() that ends every path is the whole action
    // here.
    QTest::newRow("close question") << "close";
    QTest::newRow("新增") << "new";
    QTest::newRow("复制 then close") << "copy";
}

// "只读": every field disabled, nothing saved by any path, preview enabled.
void tst_DictionaryForm::readOnlySavesByNoPath()
{
    QFETCH(QString, path);
    grant(QStringLiteral("只读"));
    const auto form = open(QStringLiteral("mod"), entry);
    QVERIFY(form->isReadOnly());
    for (const char *name : {"b_id", "b_name_c", "b_desc", "b_1", "b_2", "b_cateid"})
        QVERIFY2(!edit(form.get(), QLatin1String(name))->isEnabled(), name);
    QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->isEnabled());
    QVERIFY(form->findChild<QToolButton *>(QStringLiteral("SpeedButton6"))->isEnabled());

    // setText() works on a disabled edit too, which puts a change in the form that a user could
    // not type and gives every path something to save wrongly.
    edit(form.get(), QStringLiteral("b_name_c"))->setText(QStringLiteral("改过"));
    if (path == QLatin1String("save"))
        QVERIFY(!form->saveRecord());
    else if (path == QLatin1String("new"))
        form->newRecord();
    else if (path == QLatin1String("copy"))
        form->copyRecord();
    QVERIFY(form->close());
    // An empty list means that closing did not even ask about the changed name.
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(value(QStringLiteral("select b_name_c from b_other where b_id=:id"), {entry}).toString(), QStringLiteral("中国"));
    // The check by key would miss a row stored under another key by 新增 or 复制, so the new name is
    // searched for in the whole table.
    QCOMPARE(value(QStringLiteral("select count(*) from b_other where b_name_c='改过'")).toInt(), 0);
}

void tst_DictionaryForm::otherRightsLeaveTheFormUsable_data()
{
    QTest::addColumn<QString>("level");
    QTest::newRow("完全") << "完全";
    // An empty level skips grant(), so the user has no rights row for b_other at all and the form
    // must still be editable.
    QTest::newRow("no row") << "";
}

void tst_DictionaryForm::otherRightsLeaveTheFormUsable()
{
    QFETCH(QString, level);
    if (!level.isEmpty())
        grant(level);
    const auto form = open(QStringLiteral("mod"), entry);
    QVERIFY(!form->isReadOnly());
    QVERIFY(edit(form.get(), QStringLiteral("b_name_c"))->isEnabled());
    edit(form.get(), QStringLiteral("b_desc"))->setText(QStringLiteral("说明"));
    QVERIFY(form->saveRecord());
    // Saving an existing entry reports an update, unlike the text shown for a new one.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("更新成功!")});
    QVERIFY(form->close());
}

void tst_DictionaryForm::previewHandsTheEntryThreeTimes()
{
    // Preview has to work under the most restricted level tested here.
    grant(QStringLiteral("只读"));
    std::unique_ptr<ReportProbe> form(
        TMasterForm::CreateForRecord<ReportProbe>(nullptr, QStringLiteral("mod"), entry, QStringLiteral("#")));
    form->show();
    QVERIFY(form->isReadOnly());
    const auto queries = form->prepareReport(entry);
    QCOMPARE(queries.master->sql(), QStringLiteral("select * from b_other where b_id=:b_id"));
    // All three roles share one query object, so opening master below opens detail and sheet as
    // well.
    QCOMPARE(queries.detail, queries.master);
    QCOMPARE(queries.sheet, queries.master);
    // The key is already bound when the query is handed over, so open() needs no further setup and
    // finds exactly one row.
    QCOMPARE(queries.master->paramByName(QStringLiteral("b_id")).value().toString(), entry);
    queries.master->open();
    QCOMPARE(queries.master->recordCount(), 1);
}

void tst_DictionaryForm::deleteRemovesEntry()
{
    // The total taken beforehand shows that exactly one row went; the count by key shows that it
    // was the right one.
    const int before = value(QStringLiteral("select count(*) from b_other")).toInt();
    TRecordObject_Other record;
    record.DeleteDocument(entry);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from b_other")).toInt(), before - 1);
    QCOMPARE(value(QStringLiteral("select count(*) from b_other where b_id=:id"), {entry}).toInt(), 0);
    record.ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_Other")});
}

QTEST_MAIN(tst_DictionaryForm)
#include "tst_dictionaryform.moc"
