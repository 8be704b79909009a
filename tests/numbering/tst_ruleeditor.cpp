/*
 * Drives the rule editor through its grid and buttons, then reads s_AutoID to see what was stored.
 * A test passes runEditor a step, which is queued first and then works on the open dialog; the
 * dialog's result comes back to the test. The editor uses the data module behind DMObj, while
 * stored reads over its own connection and so sees the table, not pending edits. The tests share
 * one database, and init resets only part of the WX_Quote row, so the test that deletes the rules
 * has to stay last.
 */
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <numbering/AutoIdRuleModel.h>
#include <numbering/Tdefviewfrm.h>

#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QAbstractButton>
#include <QTableView>
#include <QtTest>

using Vel::DialogService;

class tst_RuleEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsEveryRuleWithItsCaptions();
    void buttonsWriteOrDrop_data();
    void buttonsWriteOrDrop();
    void leavingARowWritesIt();
    void changedNumberPartsForgetTheCounter();
    void refusedWriteKeepsTheDialogOpen();
    void emptyRuleTable();

private:
    // Runs the editor; the step edits through the grid and presses buttons.
    int runEditor(std::function<void(QDialog *)> step);
    QVariant stored(const QString &table, const QString &column);

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    // Declared last and therefore destroyed first, so what it owns goes while the database still
    // exists.
    std::unique_ptr<QObject> m_owner;
};

namespace {

// The lookup goes by object name, so the grid must keep this name in the dialog.
QTableView *gridOf(QDialog *dialog)
{
    return dialog->findChild<QTableView *>(QStringLiteral("dxDBGrid1"));
}

// Finds the row by its TableName value, so the order of the rules does not matter. No match gives
// an invalid index, which edit checks for.
QModelIndex cell(QDialog *dialog, const QString &table, int column)
{
    QAbstractItemModel *model = gridOf(dialog)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, AutoIdRuleModel::TableName).data().toString() == table)
            return model->index(row, column);
    }
    return {};
}

// Makes the table's row current, then edits one cell of it.
void edit(QDialog *dialog, const QString &table, int column, const QVariant &value,
          int role = Qt::EditRole)
{
    const QModelIndex index = cell(dialog, table, column);
    QVERIFY(index.isValid());
    // Moving the current cell before setData means that an edit to another rule first leaves the
    // row edited before, as it would for a user.
    gridOf(dialog)->setCurrentIndex(index);
    // A failed check returns from this helper only; the step that called it goes on with its next
    // line.
    QVERIFY(gridOf(dialog)->model()->setData(index, value, role));
}

// click() runs the connected slots before it returns, so a step can look at the effect on its next
// line.
void press(QDialog *dialog, const char *button)
{
    dialog->findChild<QAbstractButton *>(QString::fromLatin1(button))->click();
}

} // namespace

void tst_RuleEditor::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_owner = std::make_unique<QObject>();
}

void tst_RuleEditor::init()
{
    DialogService::reset();
    // Repeated before each test because refusedWriteKeepsTheDialogOpen closes the data module's
    // connection, and the statement below needs an open one.
    CreateDataModule(m_owner.get());
    // Restores just these two columns of one rule. Changes to CG_Stock or to LastNo carry over
    // into later tests.
    DMObj->q_update->setSql(QStringLiteral("update s_AutoID set ModuleName='外销报价', used=-1 where TableName='WX_Quote'"));
    DMObj->q_update->execSql();
}

// The step must be queued before exec, which returns only when the dialog is done. Each run builds
// a new editor, so pending edits cannot pass from one run to the next.
int tst_RuleEditor::runEditor(std::function<void(QDialog *)> step)
{
    Tdefviewfrm editor(DMObj);
    DialogService::queueDialog(std::move(step));
    return DialogService::exec(&editor);
}

QVariant tst_RuleEditor::stored(const QString &table, const QString &column)
{
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    Vel::SqlQuery q(&connection);
    // A parameter can stand for a value but not for a column name, so the column is put into the
    // text and must be a fixed name from the tests.
    q.setSql(QStringLiteral("select %1 from s_AutoID where TableName=:t").arg(column));
    q.param(0).setString(table);
    q.open();
    return q.field(0).value();
}

void tst_RuleEditor::showsEveryRuleWithItsCaptions()
{
    DMObj->q_tmp->setSql(QStringLiteral("select count(*) from s_AutoID"));
    DMObj->q_tmp->open();
    const int rules = int(DMObj->q_tmp->field(0).asInteger());
    // With no rules the row count below would match at 0 and prove nothing.
    QVERIFY(rules > 0);

    runEditor([rules](QDialog *dialog) {
        QCOMPARE(dialog->size(), QSize(765, 458));
        QTableView *grid = gridOf(dialog);
        QCOMPARE(grid->model()->rowCount(), rules);
        QStringList captions;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            // Only visible columns are compared, in the model's order; cell can still search a
            // hidden one.
            if (!grid->isColumnHidden(c))
                captions << grid->model()->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(captions, (QStringList{"模块名称", "前缀", "中缀", "后缀", "自动编号样式", "尾缀", "日期位置",
                                        "是否自动编号"}));
        const QModelIndex quote = cell(dialog, QStringLiteral("WX_Quote"), AutoIdRuleModel::Qz);
        QCOMPARE(quote.data().toString(), QStringLiteral("BJ"));
        // The -1 that init stores in used has to appear as a ticked box.
        QCOMPARE(quote.siblingAtColumn(AutoIdRuleModel::Used).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 Qt::Checked);
        dialog->reject();
    });
}

void tst_RuleEditor::buttonsWriteOrDrop_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("result");
    // Only this button writes and accepts; the two below must both drop the edits and reject.
    QTest::newRow("确认") << "Button1" << true << int(QDialog::Accepted);
    QTest::newRow("取消") << "Button2" << false << int(QDialog::Rejected);
    QTest::newRow("退出") << "SpeedButton10" << false << int(QDialog::Rejected);
}

void tst_RuleEditor::buttonsWriteOrDrop()
{
    QFETCH(QString, button);
    QFETCH(bool, written);
    QFETCH(int, result);
    const int answer = runEditor([button](QDialog *dialog) {
        edit(dialog, QStringLiteral("WX_Quote"), AutoIdRuleModel::ModuleName, QStringLiteral("报价单"));
        // Both edits are in the same row, so no row is left on the way and the outcome depends on
        // the button alone.
        edit(dialog, QStringLiteral("WX_Quote"), AutoIdRuleModel::Used, Qt::Unchecked, Qt::CheckStateRole);
        press(dialog, qPrintable(button));
    });
    QCOMPARE(answer, result);
    QCOMPARE(stored(QStringLiteral("WX_Quote"), QStringLiteral("ModuleName")).toString(),
             written ? QStringLiteral("报价单") : QStringLiteral("外销报价"));
    QCOMPARE(stored(QStringLiteral("WX_Quote"), QStringLiteral("used")).toInt(), written ? 0 : -1);
    // A column that was not edited must come through the write unchanged.
    QCOMPARE(stored(QStringLiteral("WX_Quote"), QStringLiteral("qz")).toString(), QStringLiteral("BJ"));
}

void tst_RuleEditor::leavingARowWritesIt()
{
    runEditor([](QDialog *dialog) {
        edit(dialog, QStringLiteral("WX_Quote"), AutoIdRuleModel::Used, Qt::Unchecked, Qt::CheckStateRole);
        // Going to CG_Stock leaves the WX_Quote row, which writes its unticked flag; the save
        // button then writes CG_Stock.
        edit(dialog, QStringLiteral("CG_Stock"), AutoIdRuleModel::Qz, QStringLiteral("CGHT"));
        press(dialog, "SpeedButton1"); // 保存
        // Made after the save and then cancelled, so zz keeps yyyymm while the saved qz stays
        // CGHT.
        edit(dialog, QStringLiteral("CG_Stock"), AutoIdRuleModel::Zz, QStringLiteral("yymm"));
        press(dialog, "Button2");
    });
    QCOMPARE(stored(QStringLiteral("WX_Quote"), QStringLiteral("used")).toInt(), 0);
    QCOMPARE(stored(QStringLiteral("CG_Stock"), QStringLiteral("qz")).toString(), QStringLiteral("CGHT"));
    QCOMPARE(stored(QStringLiteral("CG_Stock"), QStringLiteral("zz")).toString(), QStringLiteral("yyyymm"));

    // Ticking again stores the flag as -1.
    runEditor([](QDialog *dialog) {
        edit(dialog, QStringLiteral("WX_Quote"), AutoIdRuleModel::Used, Qt::Checked, Qt::CheckStateRole);
        press(dialog, "Button1");
    });
    QCOMPARE(stored(QStringLiteral("WX_Quote"), QStringLiteral("used")).toInt(), -1);
}

void tst_RuleEditor::changedNumberPartsForgetTheCounter()
{
    // The counter counts running numbers at the rule's old position: a
    // change of a part that moves it makes the next number scan again.
    DMObj->q_update->setSql(QStringLiteral("update s_AutoID set LastNo=41 where TableName in ('WX_Quote', 'CG_Stock')"));
    DMObj->q_update->execSql();
    runEditor([](QDialog *dialog) {
        edit(dialog, QStringLiteral("WX_Quote"), AutoIdRuleModel::ModuleName, QStringLiteral("报价"));
        edit(dialog, QStringLiteral("CG_Stock"), AutoIdRuleModel::Hz, QStringLiteral("--"));
        press(dialog, "Button1");
    });
    // Both rules start at 41, so the two results come from this run: a new ModuleName keeps the
    // counter, a new Hz sets it to null rather than 0.
    QCOMPARE(stored(QStringLiteral("WX_Quote"), QStringLiteral("LastNo")).toInt(), 41);
    QVERIFY(stored(QStringLiteral("CG_Stock"), QStringLiteral("LastNo")).isNull());
}

void tst_RuleEditor::refusedWriteKeepsTheDialogOpen()
{
    bool stillOpen = false;
    QString pending;
    const int answer = runEditor([&](QDialog *dialog) {
        edit(dialog, QStringLiteral("WX_Quote"), AutoIdRuleModel::ModuleName, QStringLiteral("报价单"));
        // With the connection closed under the editor, the write behind Button1 fails.
        DMObj->ADOConnection->close();
        press(dialog, "Button1");
        // Read inside the step, since the editor no longer exists once runEditor has returned.
        stillOpen = dialog->isVisible();
        pending = cell(dialog, QStringLiteral("WX_Quote"), AutoIdRuleModel::ModuleName).data().toString();
    });
    QVERIFY(stillOpen);
    QCOMPARE(pending, QStringLiteral("报价单"));
    QCOMPARE(answer, int(QDialog::Rejected));
    const auto shown = DialogService::takeShown();
    // The error box and the editor itself, with the error box listed first.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first().kind, DialogService::Kind::Error);
    // This works although the data module's connection is closed, because stored opens its own.
    QCOMPARE(stored(QStringLiteral("WX_Quote"), QStringLiteral("ModuleName")).toString(), QStringLiteral("外销报价"));
}

void tst_RuleEditor::emptyRuleTable()
{
    DMObj->q_update->setSql(QStringLiteral("delete from s_AutoID"));
    DMObj->q_update->execSql();
    const int answer = runEditor([](QDialog *dialog) {
        QCOMPARE(gridOf(dialog)->model()->rowCount(), 0);
        // With no row to write, saving and confirming must still succeed, and the dialog closes as
        // accepted.
        press(dialog, "SpeedButton1");
        press(dialog, "Button1");
    });
    QCOMPARE(answer, int(QDialog::Accepted));
    QVERIFY(DialogService::takeShown().size() == 1); // the editor, no error box
}

QTEST_MAIN(tst_RuleEditor)
#include "tst_ruleeditor.moc"
