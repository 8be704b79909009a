/*
 * Checks the dialog that picks a category from a tree and puts its id into a line edit. A queued
 * step plays the user: it selects a tree item and then accepts or rejects, while Select waits in
 * the dialog. The edit starts as "old", so an untouched text is easy to tell from a chosen one.
 */
#include <tests/support/ListTables.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <outside/kindchooser/Kindchooser.h>

#include <platform/windows/DialogService.h>

#include <QDialog>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

using Vel::DialogService;

class tst_Kindchooser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void choice_data();
    void choice();
    void missingTableLeavesTextAndShowsError();

private:
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_Kindchooser::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    SqlFixture sql(*m_db);
    ListTables::createItemKind(sql, *m_db);
    // An id carries the ids of its parents, joined by underscores, and the last argument is its
    // level: 01_02_03 is a level 3 entry below 01_02.
    ListTables::addCategory(sql, QStringLiteral("01"), QStringLiteral("A"), 1);
    ListTables::addCategory(sql, QStringLiteral("01_02"), QStringLiteral("B"), 2);
    ListTables::addCategory(sql, QStringLiteral("01_02_03"), QStringLiteral("C"), 3);
    ListTables::addCategory(sql, QStringLiteral("04"), QStringLiteral("D"), 1);
}

void tst_Kindchooser::init()
{
    m_db->makeCurrent();
    DialogService::reset();
}

void tst_Kindchooser::choice_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expected");
    QTest::newRow("level 1") << "04" << true << "04";
    QTest::newRow("level 3") << "01_02_03" << true << "01_02_03";
    QTest::newRow("cancel keeps the text") << "01_02" << false << "old";
    // The empty id selects the root, which is no category, so even accepting it leaves the text
    // alone.
    QTest::newRow("root keeps the text") << "" << true << "old";
}

void tst_Kindchooser::choice()
{
    QFETCH(QString, id);
    QFETCH(bool, accept);
    QFETCH(QString, expected);
    QLineEdit edit(QStringLiteral("old"));
    // Queued before Select, which does not return until its dialog is closed.
    DialogService::queueDialog([id, accept](QDialog *dialog) {
        ListTables::select(dialog->findChild<QTreeWidget *>(QStringLiteral("categories")), id);
        accept ? dialog->accept() : dialog->reject();
    });
    Select(&edit, QStringLiteral("t_item"), QStringLiteral("t_item_bmfl"));
    QCOMPARE(edit.text(), expected);
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // The dialog itself is the one entry; a message beside it would make two.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, DialogService::Kind::Dialog);
}

void tst_Kindchooser::missingTableLeavesTextAndShowsError()
{
    QLineEdit edit(QStringLiteral("old"));
    // t_none does not exist. No step is queued, as the error has to come instead of the dialog.
    Select(&edit, QStringLiteral("t_none"), QStringLiteral("t_none_bmfl"));
    QCOMPARE(edit.text(), QStringLiteral("old"));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, DialogService::Kind::Error);
}

QTEST_MAIN(tst_Kindchooser)
#include "tst_kindchooser.moc"
