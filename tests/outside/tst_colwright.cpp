/*
 * Drives the form that edits the column settings in s_columnlib and checks its cells, its dialogs
 * and the stored rows. open shows the form as a child of the current QMdiArea, remembers it in
 * m_form and chooses the table b_user; the other form helpers work on m_form, so open comes first.
 * Each test gets a new area, but the database lasts for the whole class, so tests that depend on a
 * certain row set it up themselves. The last test changes a rule in the form between two saves of
 * a record and expects the second save to obey it.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <outside/colwright/Colwright.h>

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/windows/DialogService.h>
#include <platform/windows/MdiWorkspace.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <QVBoxLayout>

using Vel::DialogService;

namespace {

// A record of t_rule saved through its record object, as a form saves it.
class RuleRecord : public TRecordObject
{
public:
    RuleRecord()
    {
        // Table and view are the same, as t_rule has no view of its own.
        MainTable = MainView = QStringLiteral("t_rule");
        Mode = QStringLiteral("new");
    }
    // The test form has no place for an identity, so there is nothing to do.
    void ShowIdentity() override {}
};

} // namespace

class tst_Colwright : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init before and cleanup after every test function, and for every data row of
    // it.
    void init();
    void cleanup();
    void opensAsChildWindowListingTheTables();
    void savesEditedSettings();
    void unsavedChangesAreAskedFor_data();
    void unsavedChangesAreAskedFor();
    void numberCellsRefuseOtherText_data();
    void numberCellsRefuseOtherText();
    void ruleChangesHoldAtTheNextSave_data();
    void ruleChangesHoldAtTheNextSave();

private:
    QWidget *open();
    // The form sits in a QMdiSubWindow, which is its parent widget. close() returns false when the
    // form keeps itself open, so the result tells whether it really went.
    bool closeForm() { return qobject_cast<QMdiSubWindow *>(m_form->parentWidget())->close(); }
    QTableWidget *grid() const { return m_form->findChild<QTableWidget *>(QStringLiteral("fields")); }
    // Returns -1 when the field is not listed; callers pass the result straight to item(), which
    // would then give null.
    int rowOf(const QString &field) const;
    QVariant stored(const QString &column, const QString &field);

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<QMdiArea> m_area;
    // The form is deleted together with its sub-window, and the QPointer then turns null by
    // itself.
    QPointer<QWidget> m_form;
};

// The values are the column numbers of the grid, from FieldName at 0 to SearchOrder at 9, so their
// order has to follow the form's.
enum Column { FieldName, Caption, Width, Visible, Position, Required, Unique, Default, Search, SearchOrder };

void tst_Colwright::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_sql = std::make_unique<SqlFixture>(*m_db);
    // A second table whose name sorts before b_user: it shows that the list is sorted, and it
    // gives the form something to switch to.
    m_sql->exec(QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName, col_Caption, col_position)"
                               " values ('a_first', 'f1', '字段一', 10)"));
}

void tst_Colwright::init()
{
    m_db->makeCurrent();
    DialogService::reset();
    m_area = std::make_unique<QMdiArea>();
    // The form opens inside whichever area is set here, so this has to happen before open.
    Vel::MdiWorkspace::setArea(m_area.get());
}

void tst_Colwright::cleanup()
{
    // Deletes the sub-windows and forms still open in the area, so no form reaches the next test.
    m_area.reset();
}

QWidget *tst_Colwright::open()
{
    const int before = m_area->subWindowList().size();
    ShowSetFieldsForm(qApp, nullptr);
    // In creation order the last entry is the newest window; in stacking or activation order it
    // need not be.
    const auto children = m_area->subWindowList(QMdiArea::CreationOrder);
    // Null when no window came up, or more than one, which the callers' QVERIFY(open()) reports.
    if (children.size() != before + 1)
        return nullptr;
    m_form = children.last()->widget();
    auto *table = m_form->findChild<QComboBox *>(QStringLiteral("tableName"));
    table->setCurrentText(QStringLiteral("b_user"));
    return m_form;
}

int tst_Colwright::rowOf(const QString &field) const
{
    for (int row = 0; row < grid()->rowCount(); ++row) {
        if (grid()->item(row, FieldName)->text() == field)
            return row;
    }
    return -1;
}

QVariant tst_Colwright::stored(const QString &column, const QString &field)
{
    // A column name cannot be bound as a parameter, so it is put into the text, while the field
    // name is bound.
    return m_sql->value(QStringLiteral("select %1 from s_columnlib where col_TableName='b_user'"
                                       " and col_FieldName=:f").arg(column),
                        {field});
}

void tst_Colwright::opensAsChildWindowListingTheTables()
{
    QVERIFY(open());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("字段设定"));
    auto *table = m_form->findChild<QComboBox *>(QStringLiteral("tableName"));
    // The tables are counted in the database, so the check holds however many the test schema
    // brings along.
    QCOMPARE(table->count(), m_sql->value(QStringLiteral("select count(distinct col_TableName) from s_columnlib")).toInt());
    QCOMPARE(table->itemText(0), QStringLiteral("a_first"));

    // The rows in display order, flags as the forms read them.
    QCOMPARE(grid()->rowCount(), 6);
    QCOMPARE(grid()->item(0, FieldName)->text(), QStringLiteral("b_id"));
    QCOMPARE(grid()->item(0, Caption)->text(), QStringLiteral("帐号"));
    // Required and Unique show the opposite of col_AllowNull and col_AllowRepeat: a tick means
    // that the column does not allow it.
    QCOMPARE(grid()->item(0, Required)->checkState(), Qt::Checked);
    QCOMPARE(grid()->item(0, Unique)->checkState(), Qt::Checked);
    QCOMPARE(grid()->item(0, Search)->checkState(), Qt::Checked);
    QCOMPARE(grid()->item(2, FieldName)->text(), QStringLiteral("b_password"));
    QCOMPARE(grid()->item(2, Visible)->checkState(), Qt::Unchecked);
    QCOMPARE(grid()->item(2, Required)->checkState(), Qt::Unchecked);
    // The name tells which stored row the settings belong to, so it can be read but not edited.
    QVERIFY(!(grid()->item(0, FieldName)->flags() & Qt::ItemIsEditable));
}

void tst_Colwright::savesEditedSettings()
{
    // A flag the form can only show as checked or not stays unknown unless edited.
    m_sql->exec(QStringLiteral("update s_columnlib set col_AllowNull=null where col_TableName='b_user'"
                               " and col_FieldName='b_memo'"));
    QVERIFY(open());
    const int row = rowOf(QStringLiteral("b_name"));
    // Both kinds of quote, a semicolon and comment dashes have to arrive as plain text.
    grid()->item(row, Caption)->setText(QStringLiteral("用户'名\"; drop table b_user; --"));
    // Numbers are set under the edit role, where the cell's editor would leave them too.
    grid()->item(row, Width)->setData(Qt::EditRole, 140);
    grid()->item(row, Visible)->setCheckState(Qt::Unchecked);
    grid()->item(row, Position)->setData(Qt::EditRole, 3);
    grid()->item(row, Required)->setCheckState(Qt::Checked);
    grid()->item(row, Default)->setText(QStringLiteral("NOW"));
    grid()->item(row, SearchOrder)->setData(Qt::EditRole, 7);
    m_form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();

    QCOMPARE(DialogService::takeShown().first().text, QStringLiteral("保存成功!"));
    const QString field = QStringLiteral("b_name");
    QCOMPARE(stored(QStringLiteral("col_Caption"), field).toString(), QStringLiteral("用户'名\"; drop table b_user; --"));
    QCOMPARE(stored(QStringLiteral("col_width"), field).toInt(), 140);
    QCOMPARE(stored(QStringLiteral("col_visible"), field).toInt(), 0);
    QCOMPARE(stored(QStringLiteral("col_position"), field).toInt(), 3);
    // Ticking Required stores 0 in col_AllowNull, while an allowed state is stored as -1, as the
    // untouched col_AllowRepeat in the next check shows.
    QCOMPARE(stored(QStringLiteral("col_AllowNull"), field).toInt(), 0);
    QCOMPARE(stored(QStringLiteral("col_AllowRepeat"), field).toInt(), -1);
    QCOMPARE(stored(QStringLiteral("col_DefaultValue"), field).toString(), QStringLiteral("NOW"));
    QCOMPARE(stored(QStringLiteral("col_cansearch"), field).toInt(), -1);
    QCOMPARE(stored(QStringLiteral("col_searchOrder"), field).toInt(), 7);
    // Other rows keep what they had.
    QCOMPARE(stored(QStringLiteral("col_Caption"), QStringLiteral("b_memo")).toString(), QStringLiteral("备注"));
    // Null stays null. A save that wrote back what every cell shows would turn it into an empty
    // text.
    QVERIFY(stored(QStringLiteral("col_DefaultValue"), QStringLiteral("b_memo")).isNull());
    QVERIFY(stored(QStringLiteral("col_AllowNull"), QStringLiteral("b_memo")).isNull());
}

void tst_Colwright::numberCellsRefuseOtherText_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: saved
    // The %1 stays in the text for now; the test fills in the row number once it has found the
    // row.
    QTest::newRow("width as letters") << int(Width) << "abc" << "第 %1 行（b_name）的“宽度”必须是整数：abc";
    // An empty cell has no text to quote, so the message says 空 in its place.
    QTest::newRow("empty order") << int(Position) << "" << "第 %1 行（b_name）的“顺序”必须是整数：空";
    QTest::newRow("decimal") << int(SearchOrder) << "1.5" << "第 %1 行（b_name）的“查询顺序”必须是整数：1.5";
    // Blanks around the digits are dropped and 120 is stored.
    QTest::newRow("digits with blanks") << int(Width) << " 120 " << "";
}

void tst_Colwright::numberCellsRefuseOtherText()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QVERIFY(open());
    const int row = rowOf(QStringLiteral("b_name"));
    const QVariant before = stored(QStringLiteral("col_width"), QStringLiteral("b_name"));
    const QVariant caption = stored(QStringLiteral("col_Caption"), QStringLiteral("b_name"));
    // A valid change in the same row as the bad number. It must not be stored either, because the
    // save goes through as a whole or not at all.
    grid()->item(row, Caption)->setText(QStringLiteral("改名"));
    grid()->item(row, column)->setData(Qt::EditRole, typed); // what the cell editor writes
    m_form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    if (message.isEmpty()) {
        QCOMPARE(shown.first().text, QStringLiteral("保存成功!"));
        QCOMPARE(stored(QStringLiteral("col_width"), QStringLiteral("b_name")).toInt(), 120);
        return;
    }
    // The message counts rows from 1, so a field in grid row 1 is reported as row 2.
    QCOMPARE(shown.first().text, message.arg(row + 1));
    // The form puts the current cell on the value at fault, ready to be corrected.
    QCOMPARE(grid()->currentItem(), grid()->item(row, column));
    QCOMPARE(stored(QStringLiteral("col_width"), QStringLiteral("b_name")), before);
    QCOMPARE(stored(QStringLiteral("col_Caption"), QStringLiteral("b_name")), caption);
    // The refused edits are still pending, so closing asks about them; No lets the form go without
    // saving.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(closeForm());
}

void tst_Colwright::unsavedChangesAreAskedFor_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("yes saves") << int(QMessageBox::Yes) << "备注yes";
    QTest::newRow("no drops") << int(QMessageBox::No) << "备注";
}

void tst_Colwright::unsavedChangesAreAskedFor()
{
    QFETCH(int, answer);
    QFETCH(QString, expected);
    // The yes row stores a new caption, so the old one is put back for the data row that follows.
    m_sql->exec(QStringLiteral("update s_columnlib set col_Caption='备注' where col_TableName='b_user'"
                               " and col_FieldName='b_memo'"));
    QVERIFY(open());
    grid()->item(rowOf(QStringLiteral("b_memo")), Caption)->setText(QStringLiteral("备注yes"));

    // Switching the table asks first.
    DialogService::queueButton(QMessageBox::StandardButton(answer));
    m_form->findChild<QComboBox *>(QStringLiteral("tableName"))->setCurrentText(QStringLiteral("a_first"));
    QCOMPARE(DialogService::takeShown().first().text, QStringLiteral("数据已改变，是否保存!"));
    QCOMPARE(stored(QStringLiteral("col_Caption"), QStringLiteral("b_memo")).toString(), expected);
    // The switch goes ahead with either answer: the grid now holds the row of a_first.
    QCOMPARE(grid()->item(0, FieldName)->text(), QStringLiteral("f1"));

    // So does closing; an untouched form closes without a question.
    grid()->item(0, Caption)->setText(QStringLiteral("改"));
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(closeForm());
    QCOMPARE(DialogService::takeShown().size(), 1);
    // open chooses b_user in the new form, so this also shows that picking a table does not count
    // as a change.
    QVERIFY(open());
    QVERIFY(closeForm());
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_Colwright::ruleChangesHoldAtTheNextSave_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    // Both saves use the same name. An empty one is fine until the field is required, and a
    // repeated one is fine until it has to be unique.
    QTest::newRow("made required") << int(Required) << "" << "名称不能为空请检查！";
    QTest::newRow("made unique") << int(Unique) << "甲" << "名称重复了！请检查！";
}

void tst_Colwright::ruleChangesHoldAtTheNextSave()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    // Table and rules are built anew for every data row, since the row before left a record and a
    // changed rule.
    m_sql->exec(QStringLiteral("drop table if exists t_rule"));
    m_sql->exec(QStringLiteral("create table t_rule (b_id varchar(20) primary key, b_name varchar(40))"));
    m_sql->exec(QStringLiteral("delete from s_columnlib where col_TableName='t_rule'"));
    // For b_name both -1 values permit empty and repeated names, so the first save passes. For
    // b_id both are forbidden.
    m_sql->exec(QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName, col_Caption, col_AllowNull,"
                               " col_AllowRepeat, col_position) values ('t_rule', 'b_id', '编号', 0, 0, 1),"
                               " ('t_rule', 'b_name', '名称', -1, -1, 2)"));

    QObject owner;
    CreateDataModule(&owner);
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    // The inputs carry the names of the fields, which is how the record finds them on the form.
    for (const char *field : {"b_id", "b_name"}) {
        auto *edit = new QLineEdit(&form);
        edit->setObjectName(QLatin1String(field));
        layout->addWidget(edit);
    }
    // Declared after the form it is attached to, and therefore destroyed before it.
    RuleRecord record;
    record.AttachForm(&form);
    // Returns the text of the one message shown. With any other number it returns something like
    // "2 messages", so a failed comparison says what happened.
    const auto save = [&](const QString &id) {
        // The id differs from save to save, so that the key does not refuse the second record
        // before the rule on the name is tried.
        form.findChild<QLineEdit *>(QStringLiteral("b_id"))->setText(id);
        form.findChild<QLineEdit *>(QStringLiteral("b_name"))->setText(name);
        record.SaveNewRecord();
        const QList<DialogService::Shown> shown = DialogService::takeShown();
        return shown.size() == 1 ? shown.first().text : QStringLiteral("%1 messages").arg(shown.size());
    };
    // The save before the change reads the rules.
    QCOMPARE(save(QStringLiteral("R1")), QStringLiteral("保存成功!"));

    QVERIFY(open());
    m_form->findChild<QComboBox *>(QStringLiteral("tableName"))->setCurrentText(QStringLiteral("t_rule"));
    grid()->item(rowOf(QStringLiteral("b_name")), column)->setCheckState(Qt::Checked);
    m_form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    QCOMPARE(DialogService::takeShown().first().text, QStringLiteral("保存成功!"));

    // The next save in the same program holds to the rule as changed.
    QCOMPARE(save(QStringLiteral("R2")), refusal);
    // Only R1 is in the table: the refusal came before anything was written.
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_rule")).toInt(), 1);
}

QTEST_MAIN(tst_Colwright)
#include "tst_colwright.moc"
