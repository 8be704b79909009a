/*
 * Drives TForm1 as a user would, against a test database, and then reads the dictionary table
 * s_columnlib to see what the form wrote. init() gives each test fresh tables t_goods and t_more,
 * no dictionary rows for them and a known set of fill styles. A test then calls open(), picks
 * tables with select(), lines up dialog answers with queue(), presses a button with click() and
 * compares captions(), rowCount() and shownTexts(). Answers must be queued before the click,
 * because the questions come up while the click is still running. The database is shared by the
 * tests, so what one leaves in other tables is seen by the next.
 */
#include <tests/support/FileSizeLimit.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <fieldtool/LookupDelegate.h>
#include <fieldtool/StyleFile.h>
#include <fieldtool/TargetRowsModel.h>
#include <fieldtool/TForm1.h>

#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/system/IniFile.h>
#include <platform/windows/DialogService.h>

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using Vel::DialogService;

// checkStartsRowsWithTheirNames_data() has a column of QList<StyleFile::Entry>, and QtTest can
// carry only types known to the meta-type system.
Q_DECLARE_METATYPE(StyleFile::Entry)

class tst_Dictseed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tableList_data();
    void tableList();
    void targetGridFollowsTheSelection();
    void fillOfANewTable();
    void fillOfExistingRows_data();
    void fillOfExistingRows();
    void toAllAnswerLastsOneTable();
    void ignoredFields();
    void deleteAnswers_data();
    void deleteAnswers();
    void update_data();
    void update();
    void failingFieldAsksAndCanEndTheTable_data();
    void failingFieldAsksAndCanEndTheTable();
    void questionsWaitWithNoTransactionOpen_data();
    void questionsWaitWithNoTransactionOpen();
    void styleWriteFailureIsReported();
    void checkFindsAddedAndDroppedColumns();
    void versionColumnIsTheSystemsOwn();
    void deliveredTablesAreInStep_data();
    void deliveredTablesAreInStep();
    void checkStartsRowsWithTheirNames_data();
    void checkStartsRowsWithTheirNames();
    void checkNeedsOneTable_data();
    void checkNeedsOneTable();
    void tableNameWithOddCharacters();
    void sqlBox_data();
    void sqlBox();
    void sqlBoxFailureRollsBack();
    void gridEditsWriteThrough();
    void stylePage();
    void lookupColumns();

private:
    TForm1 *open();
    // Finds a child of the open form by type and object name, so open() must have run first. The
    // tests hang on the object names: renaming a widget in the form stops them at the assertion.
    template<typename T>
    T *widget(const char *name) const
    {
        T *w = m_form->findChild<T *>(QLatin1String(name));
        Q_ASSERT(w);
        return w;
    }
    void click(const char *button) { widget<QPushButton>(button)->click(); }
    void select(const QStringList &tables);
    void addRows(const QString &table, const QStringList &fields, const QString &caption);
    QStringList captions(const QString &table);
    // The default condition holds for every row, so a call without one counts the whole
    // dictionary.
    int rowCount(const QString &condition = QStringLiteral("1=1"));
    QStringList shownTexts();
    void queue(const QList<QMessageBox::StandardButton> &answers);

    // The order matters when the object is destroyed: members go in reverse, so the form goes
    // before m_owner, and m_sql before the m_db it was built on.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<TForm1> m_form;
    // Set by open() and not owned here. Use it only while the form from that same call is open.
    TDMObj *m_dataModule = nullptr;
};

void tst_Dictseed::initTestCase()
{
    // The isolation is set up before anything else is created. m_sql comes last because it is
    // built on the database that the macro puts into m_db.
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_sql = std::make_unique<SqlFixture>(*m_db);
}

void tst_Dictseed::init()
{
    m_db->makeCurrent();
    DialogService::reset();
    // The tables are dropped here and not only at the end of a test, because a failed QCOMPARE
    // returns at once and skips what follows it.
    m_sql->exec(QStringLiteral("drop table if exists t_goods"));
    m_sql->exec(QStringLiteral("drop table if exists t_more"));
    m_sql->exec(QStringLiteral("drop table if exists t_dict"));
    // b_id is the one column that must not be null; sqlBoxFailureRollsBack() needs that to make an
    // insert fail.
    m_sql->exec(QStringLiteral("create table t_goods (b_id text not null, b_name text, qty integer)"));
    m_sql->exec(QStringLiteral("create table t_more (m_id text, m_name text)"));
    // The pattern covers t_goods, t_more, t_clerk and the table with the odd name. The delivered
    // rows of b_user and b_customer stay, and several tests count them.
    m_sql->exec(QStringLiteral("delete from s_columnlib where col_TableName like 't%'"));
    // Saved before a form exists, so each form starts from these styles. The counter starts at 10
    // and steps by 2, so the columns of t_goods get the widths 10, 12 and 14. Columns not listed
    // here, such as col_visible, have no style.
    StyleFile::save({{QStringLiteral("col_TableName"), {FillStyle::TableName, {}, {}, {}}},
                     {QStringLiteral("col_FieldName"), {FillStyle::FieldName, {}, {}, {}}},
                     {QStringLiteral("col_Caption"), {FillStyle::FixedValue, QStringLiteral("标题"), {}, {}}},
                     {QStringLiteral("col_width"), {FillStyle::Counter, {}, QStringLiteral("10"), QStringLiteral("2")}}},
                    {}, {});
}

void tst_Dictseed::cleanup()
{
    // QtTest calls this after a failed test too. The form goes first, since it was built with the
    // data module that was created for m_owner.
    m_form.reset();
    m_owner.reset();
}

// Builds a new data module and a new form but does not show it. tableList() and
// failingFieldAsksAndCanEndTheTable() use the gap to fill in boxes before show(); the other tests
// show it at once.
TForm1 *tst_Dictseed::open()
{
    m_owner = std::make_unique<QObject>();
    m_dataModule = CreateDataModule(m_owner.get());
    m_form = std::make_unique<TForm1>(m_dataModule);
    return m_form.get();
}

// Replaces the selection with exactly these tables; an empty list leaves nothing selected.
// MatchFixedString ignores case, so a name may be given in another case than the list shows. A
// missing table fails the test here, but the return leaves only this helper and the caller runs
// on.
void tst_Dictseed::select(const QStringList &tables)
{
    auto *list = widget<QListWidget>("ListBox1");
    list->clearSelection();
    for (const QString &table : tables) {
        const auto found = list->findItems(table, Qt::MatchFixedString);
        QVERIFY2(found.size() == 1, qPrintable(table));
        // The Select flag adds the item to what is already selected, so several tables can be
        // picked one after the other.
        list->setCurrentItem(found.first(), QItemSelectionModel::Select);
    }
}

void tst_Dictseed::addRows(const QString &table, const QStringList &fields, const QString &caption)
{
    // Only the two names and the caption are written. The other columns take the defaults of
    // s_columnlib.
    for (const QString &field : fields)
        m_sql->exec(QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName, col_Caption)"
                                   " values (:t, :f, :c)"),
                    {table, field, caption});
}

QStringList tst_Dictseed::captions(const QString &table)
{
    // field=caption for every row of the table, in field order of t_goods.
    QStringList result;
    // The fields of t_goods and t_more are both listed, so one helper serves either table. Rows of
    // other fields, such as extra or gone, do not show up here and have to be counted with
    // rowCount().
    for (const char *field : {"b_id", "b_name", "qty", "m_id", "m_name"}) {
        const QVariant caption = m_sql->value(
            QStringLiteral("select col_Caption from s_columnlib where col_TableName=:t and col_FieldName=:f"),
            {table, QLatin1String(field)});
        // A field without a dictionary row gives an invalid value and is left out, so a missing
        // row shows as a missing entry and not as an empty caption.
        if (caption.isValid())
            result << QLatin1String(field) + u'=' + caption.toString();
    }
    return result;
}

int tst_Dictseed::rowCount(const QString &condition)
{
    // The condition goes into the statement as it stands, so the caller must double any quote in
    // it, as tableNameWithOddCharacters() does.
    return m_sql->value(QStringLiteral("select count(*) from s_columnlib where ") + condition).toInt();
}

QStringList tst_Dictseed::shownTexts()
{
    QStringList texts;
    // takeShown() hands the dialogs over and forgets them, so each call returns only those since
    // the last one. Tests that click several times depend on this.
    for (const DialogService::Shown &shown : DialogService::takeShown())
        texts << shown.text;
    return texts;
}

void tst_Dictseed::queue(const QList<QMessageBox::StandardButton> &answers)
{
    // Answers are used up in the order given, one for each question. Plain messages such as 填充完毕
    // take none, so they are not counted here.
    for (const QMessageBox::StandardButton answer : answers)
        DialogService::queueButton(answer);
}

void tst_Dictseed::tableList_data()
{
    QTest::addColumn<QString>("prefixes");
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<bool>("systemTablesListed");

    QTest::newRow("delivered prefixes") << "s_;v_" << true << false;
    // Lower-case names must still be hidden, so the prefixes are compared without regard to case.
    QTest::newRow("upper-case prefixes") << "S_;V_" << true << false;
    // Splitting ";;" gives empty parts, and every name starts with an empty string. If they
    // counted as prefixes the list would be empty.
    QTest::newRow("empty parts match nothing") << ";;" << true << true;
    QTest::newRow("switch off") << "s_;v_" << false << true;
}

void tst_Dictseed::tableList()
{
    QFETCH(QString, prefixes);
    QFETCH(bool, ignore);
    QFETCH(bool, systemTablesListed);

    // The v_ prefix needs a view to hide. The drop comes first because a failed earlier data row
    // may have left the view behind.
    m_sql->exec(QStringLiteral("drop view if exists v_goods"));
    m_sql->exec(QStringLiteral("create view v_goods as select b_id from t_goods"));
    open();
    // Both inputs are set before the form is shown, so the first list the user sees already has to
    // follow them.
    widget<QLineEdit>("Edit2")->setText(prefixes);
    widget<QCheckBox>("CheckBox1")->setChecked(ignore);
    m_form->show();

    auto *list = widget<QListWidget>("ListBox1");
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    QVERIFY(names.contains(QStringLiteral("t_goods")));
    QVERIFY(names.contains(QStringLiteral("b_customer")));
    QCOMPARE(names.contains(QStringLiteral("s_columnlib")), systemTablesListed);
    QCOMPARE(names.contains(QStringLiteral("v_goods")), systemTablesListed);
    if (!systemTablesListed) {
        for (const QString &name : names)
            QVERIFY2(!name.startsWith(QStringLiteral("s_"), Qt::CaseInsensitive)
                         && !name.startsWith(QStringLiteral("v_"), Qt::CaseInsensitive),
                     qPrintable(name));
    }
    // The first table is selected and its fields listed.
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first(), list->item(0));
    QVERIFY(widget<QListWidget>("ListBox3")->count() > 0);
    // The view reads t_goods, and PostgreSQL refuses to drop a table that a view still uses. It
    // must be gone before the next init() drops that table.
    m_sql->exec(QStringLiteral("drop view v_goods"));
}

void tst_Dictseed::targetGridFollowsTheSelection()
{
    open()->show();
    TargetRowsModel *rows = m_form->targetRows();

    select({QStringLiteral("b_user")});
    QCOMPARE(rows->rowCount(), rowCount(QStringLiteral("col_TableName='b_user'")));
    QCOMPARE(widget<QListWidget>("ListBox3")->item(0)->text().toLower(), QStringLiteral("b_id"));
    select({QStringLiteral("b_user"), QStringLiteral("b_customer")});
    QCOMPARE(rows->rowCount(), rowCount(QStringLiteral("col_TableName in ('b_user','b_customer')")));

    widget<QToolButton>("SpeedButton7")->click();
    auto *list = widget<QListWidget>("ListBox1");
    QCOMPARE(list->selectedItems().size(), list->count());
    // The rows are summed over the listed names and not taken from rowCount(), because the
    // prefixes keep some tables out of the list while their dictionary rows may exist.
    int listedRows = 0;
    for (int row = 0; row < list->count(); ++row)
        listedRows += int(m_sql->value(QStringLiteral("select count(*) from s_columnlib where col_TableName=:t"),
                                       {list->item(row)->text()})
                              .toInt());
    QCOMPARE(rows->rowCount(), listedRows);

    // With no table selected the grid is not empty: it shows the whole dictionary.
    list->clearSelection();
    QCOMPARE(rows->rowCount(), rowCount());

    // The target-field list follows the grid's columns.
    auto *fields = widget<QListWidget>("ListBox2");
    QCOMPARE(fields->count(), rows->columnCount());
    QCOMPARE(fields->item(0)->text().toLower(), QStringLiteral("col_tablename"));

    // A target name being typed leaves the grid empty, without a message.
    widget<QLineEdit>("Edit1")->setText(QStringLiteral("s_colu"));
    QCOMPARE(rows->rowCount(), 0);
    widget<QLineEdit>("Edit1")->setText(QStringLiteral("s_columnlib"));
    QCOMPARE(rows->rowCount(), rowCount());
    QVERIFY(DialogService::shown().isEmpty());
}

void tst_Dictseed::fillOfANewTable()
{
    open()->show();
    select({QStringLiteral("t_goods")});
    // One answer is enough. The table has no dictionary rows yet, so only the question for the
    // table comes up and none about a field of the same name.
    queue({QMessageBox::Yes});
    click("Button1");

    QCOMPARE(shownTexts(), QStringList({QStringLiteral("开始填充表 - t_goods\nYES：填充 NO：忽略"), QStringLiteral("填充完毕")}));
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 3);
    QCOMPARE(captions(QStringLiteral("t_goods")),
             QStringList({QStringLiteral("b_id=标题"), QStringLiteral("b_name=标题"), QStringLiteral("qty=标题")}));
    QCOMPARE(m_sql->value(QStringLiteral("select col_width from s_columnlib where col_TableName='t_goods' and col_FieldName='b_id'")).toInt(), 10);
    // qty is the third column, so the counter gives 10 + 2 * 2 = 14.
    QCOMPARE(m_sql->value(QStringLiteral("select col_width from s_columnlib where col_TableName='t_goods' and col_FieldName='qty'")).toInt(), 14);
    // Columns without a style keep the table's defaults.
    QCOMPARE(m_sql->value(QStringLiteral("select col_visible from s_columnlib where col_TableName='t_goods' and col_FieldName='qty'")).toInt(), -1);
    // The grid has to be read again after the fill, without a new selection.
    QCOMPARE(m_form->targetRows()->rowCount(), 3);

    // The table question answered No leaves the table alone.
    m_sql->exec(QStringLiteral("delete from s_columnlib where col_TableName='t_goods'"));
    queue({QMessageBox::No});
    click("Button1");
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 0);
}

void tst_Dictseed::fillOfExistingRows_data()
{
    // The object name of the radio button that says what happens to a field that already has a
    // row.
    QTest::addColumn<QString>("sameName");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("questions");

    using B = QMessageBox;
    // One question for each field: b_id is replaced, b_name kept, qty replaced.
    QTest::newRow("yes, no, yes") << "SameNameAsk" << QList{B::Yes, B::No, B::Yes}
                                  << QStringList{"b_id=标题", "b_name=old", "qty=标题"} << 3;
    QTest::newRow("no to all at once") << "SameNameAsk" << QList{B::NoToAll}
                                       << QStringList{"b_id=old", "b_name=old", "qty=old"} << 1;
    // The No settles b_id alone. Yes to all then covers b_name and qty, so two questions are
    // enough for three fields.
    QTest::newRow("no, then yes to all") << "SameNameAsk" << QList{B::No, B::YesToAll}
                                         << QStringList{"b_id=old", "b_name=标题", "qty=标题"} << 2;
    // An empty list has no element to deduce its type from, so the type is spelled out here.
    QTest::newRow("overwrite") << "SameNameOverwrite" << QList<B::StandardButton>{}
                               << QStringList{"b_id=标题", "b_name=标题", "qty=标题"} << 0;
    QTest::newRow("keep") << "SameNameKeep" << QList<B::StandardButton>{}
                          << QStringList{"b_id=old", "b_name=old", "qty=old"} << 0;
}

void tst_Dictseed::fillOfExistingRows()
{
    QFETCH(QString, sameName);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, expected);
    QFETCH(int, questions);

    // Every column of t_goods gets a row, so every field is one of the same name and can raise a
    // question.
    addRows(QStringLiteral("t_goods"), {QStringLiteral("b_id"), QStringLiteral("b_name"), QStringLiteral("qty")},
            QStringLiteral("old"));
    open()->show();
    // CheckBox2 asks once for each table. With it off, the first queued answer goes to the first
    // field.
    widget<QCheckBox>("CheckBox2")->setChecked(false);
    m_form->findChild<QRadioButton *>(sameName)->setChecked(true);
    select({QStringLiteral("t_goods")});
    queue(answers);
    click("Button1");

    QCOMPARE(captions(QStringLiteral("t_goods")), expected);
    // Replacing must not leave the old row beside a new one, so the count stays at 3 in every
    // case.
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 3);
    const QStringList texts = shownTexts();
    // The extra dialog is the closing message, which comes even when no question was asked.
    QCOMPARE(texts.size(), questions + 1);
    if (questions > 0)
        QCOMPARE(texts.first(), QStringLiteral("发现同名字段 - t_goods::b_id，是否替换？\n"
                                               "YES：替换 NO：忽略 NoToAll： 全部忽略 YesToAll：全部替换"));
    QCOMPARE(texts.last(), QStringLiteral("填充完毕"));
}

void tst_Dictseed::toAllAnswerLastsOneTable()
{
    addRows(QStringLiteral("t_goods"), {QStringLiteral("b_id"), QStringLiteral("b_name")}, QStringLiteral("old"));
    addRows(QStringLiteral("t_more"), {QStringLiteral("m_id")}, QStringLiteral("old"));
    open()->show();
    widget<QCheckBox>("CheckBox2")->setChecked(false);
    select({QStringLiteral("t_goods"), QStringLiteral("t_more")});
    // No to all covers b_id and b_name of t_goods; qty is missing and is added without a question.
    // The Yes is meant for m_id of t_more. An answer carried over to the second table would leave
    // m_id=old and show two dialogs, not three.
    queue({QMessageBox::NoToAll, QMessageBox::Yes});
    click("Button1");

    // No to all kept t_goods' rows and added its missing field; t_more asked again.
    QCOMPARE(captions(QStringLiteral("t_goods")),
             QStringList({QStringLiteral("b_id=old"), QStringLiteral("b_name=old"), QStringLiteral("qty=标题")}));
    QCOMPARE(captions(QStringLiteral("t_more")), QStringList({QStringLiteral("m_id=标题"), QStringLiteral("m_name=标题")}));
    QCOMPARE(shownTexts().size(), 3);
}

void tst_Dictseed::ignoredFields()
{
    open()->show();
    // The field is qty, so the ignore list has to match without regard to case.
    widget<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("QTY\n"));
    widget<QCheckBox>("CheckBox2")->setChecked(false);
    select({QStringLiteral("t_goods")});
    click("Button1");
    QCOMPARE(captions(QStringLiteral("t_goods")), QStringList({QStringLiteral("b_id=标题"), QStringLiteral("b_name=标题")}));
    // The automatic add adds it; the delete removes it all the same.
    queue({QMessageBox::Yes});
    click("Button5");
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 3);
    widget<QCheckBox>("CheckBox4")->setChecked(false);
    click("Button2");
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 0);
    // The ignore list was stored as typed.
    QCOMPARE(StyleFile::ignoredFields(), QStringLiteral("QTY\n"));
}

void tst_Dictseed::deleteAnswers_data()
{
    // When set, CheckBox5 makes the delete ask about each field.
    QTest::addColumn<bool>("askField");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QStringList>("remaining");

    using B = QMessageBox;
    QTest::newRow("no question") << false << QList<B::StandardButton>{} << QStringList{};
    QTest::newRow("no to all") << true << QList{B::NoToAll} << QStringList{"b_id=old", "b_name=old", "qty=old"};
    // b_id and qty are deleted, and the No keeps b_name.
    QTest::newRow("yes, no, yes") << true << QList{B::Yes, B::No, B::Yes} << QStringList{"b_name=old"};
    QTest::newRow("no, yes to all") << true << QList{B::No, B::YesToAll} << QStringList{"b_id=old"};
}

void tst_Dictseed::deleteAnswers()
{
    QFETCH(bool, askField);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, remaining);

    // gone is no column of t_goods. The delete goes by the fields of the table and so never
    // reaches this row.
    addRows(QStringLiteral("t_goods"), {QStringLiteral("b_id"), QStringLiteral("b_name"), QStringLiteral("qty"),
                                        QStringLiteral("gone")},
            QStringLiteral("old"));
    open()->show();
    widget<QCheckBox>("CheckBox4")->setChecked(false);
    widget<QCheckBox>("CheckBox5")->setChecked(askField);
    select({QStringLiteral("t_goods")});
    queue(answers);
    click("Button2");

    QCOMPARE(captions(QStringLiteral("t_goods")), remaining);
    // A row of a field the table no longer has is not the delete's business.
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods' and col_FieldName='gone'")), 1);
    // The delete ends without a closing message, unlike the fill, so there are exactly as many
    // dialogs as answers.
    QCOMPARE(shownTexts().size(), answers.size());
}

void tst_Dictseed::update_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fixedValue");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("fixed value") << "RadioButton4" << "新标题" << QStringList{"b_id=新标题", "qty=新标题"};
    QTest::newRow("field name") << "RadioButton3" << "" << QStringList{"b_id=b_id", "qty=qty"};
    // The fixed value is typed in all the same, to show that the radio button decides and not the
    // text. The old captions must survive.
    QTest::newRow("nothing") << "RadioButton1" << "新标题" << QStringList{"b_id=old", "qty=old"};
}

void tst_Dictseed::update()
{
    QFETCH(QString, button);
    QFETCH(QString, fixedValue);
    QFETCH(QStringList, expected);

    // b_name has no row. The update changes existing rows only and must not add one for it.
    addRows(QStringLiteral("t_goods"), {QStringLiteral("b_id"), QStringLiteral("qty")}, QStringLiteral("old"));
    open()->show();
    select({QStringLiteral("t_goods")});
    auto *fields = widget<QListWidget>("ListBox2");
    // The current item of ListBox2 is the dictionary column that the update writes to.
    fields->setCurrentItem(fields->findItems(QStringLiteral("col_Caption"), Qt::MatchFixedString).first());

    // Outside update mode the update refuses.
    click("Button4");
    QCOMPARE(shownTexts(), QStringList(QStringLiteral("必须先启动更新模式！")));

    // Update mode goes on before the radio button and Edit3 are touched. Outside it, the same
    // inputs would be stored at once as the style of col_Caption, which the last check rules out.
    widget<QCheckBox>("CheckBox8")->setChecked(true);
    widget<QCheckBox>("CheckBox6")->setChecked(false);
    m_form->findChild<QRadioButton *>(button)->setChecked(true);
    widget<QLineEdit>("Edit3")->setText(fixedValue);
    click("Button4");

    QCOMPARE(captions(QStringLiteral("t_goods")), expected);
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 2); // b_name got no row
    QCOMPARE(shownTexts(), QStringList(QStringLiteral("更新完毕")));
    // The update mode's inputs did not touch the stored style.
    QCOMPARE(StyleFile::load({QStringLiteral("col_Caption")}).first().style.fixedValue, QStringLiteral("标题"));
}

void tst_Dictseed::failingFieldAsksAndCanEndTheTable_data()
{
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");

    // The No at b_name ends the table, so qty is never tried. With Yes the fill moves on to qty,
    // which fails in turn and needs the second answer.
    QTest::newRow("cancel the table") << QList{QMessageBox::No};
    QTest::newRow("skip the records") << QList{QMessageBox::Yes, QMessageBox::Yes};
}

void tst_Dictseed::failingFieldAsksAndCanEndTheTable()
{
    QFETCH(QList<QMessageBox::StandardButton>, answers);

    // A dictionary of the same shape whose code must be unique: every field
    // of a table after the first fails.
    m_sql->exec(QStringLiteral("create table t_dict (tname text, fname text, code integer unique)"));
    // These replace the styles from init(), so they must be saved before open(). Every row gets
    // the code 7: b_id takes it, then b_name and qty break the unique rule.
    StyleFile::save({{QStringLiteral("tname"), {FillStyle::TableName, {}, {}, {}}},
                     {QStringLiteral("fname"), {FillStyle::FieldName, {}, {}, {}}},
                     {QStringLiteral("code"), {FillStyle::FixedValue, QStringLiteral("7"), {}, {}}}},
                    {}, {});
    open();
    // Edit1 names the dictionary table, Edit4 its column for table names and Edit5 its column for
    // field names. t_dict names them differently from s_columnlib, so all three have to be set.
    widget<QLineEdit>("Edit1")->setText(QStringLiteral("t_dict"));
    widget<QLineEdit>("Edit4")->setText(QStringLiteral("tname"));
    widget<QLineEdit>("Edit5")->setText(QStringLiteral("fname"));
    m_form->show();
    widget<QCheckBox>("CheckBox2")->setChecked(false);
    select({QStringLiteral("t_goods")});
    queue(answers);
    click("Button1");

    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // One dialog more than the questions, whether the table was cancelled or finished.
    QCOMPARE(shown.size(), answers.size() + 1);
    QCOMPARE(shown.first().kind, DialogService::Kind::Warning);
    QCOMPARE(shown.first().text, QStringLiteral("t_goods::b_name 填充到 code 错误！是否忽略该条记录？\n"
                                                "YES：忽略 NO：取消整表操作"));
    // Each field is committed on its own: the one written before the
    // failure stays, whatever the answer.
    QCOMPARE(m_sql->value(QStringLiteral("select fname from t_dict")).toString(), QStringLiteral("b_id"));
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_dict")).toInt(), 1);
    QCOMPARE(m_form->targetRows()->rowCount(), 1);
    m_sql->exec(QStringLiteral("drop table t_dict"));
}

void tst_Dictseed::questionsWaitWithNoTransactionOpen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question"); // the check box that asks per field, or "same name"
    QTest::addColumn<int>("rowsAfter");    // of t_goods

    // Two of the three columns have rows beforehand. A fill adds the missing b_name and ends with
    // 3, a delete leaves 0, and an update adds nothing and stays at 2.
    QTest::newRow("fill, field question") << "Button1" << "CheckBox3" << 3;
    QTest::newRow("fill, same name") << "Button1" << "same name" << 3;
    QTest::newRow("delete, field question") << "Button2" << "CheckBox5" << 0;
    QTest::newRow("update, field question") << "Button4" << "CheckBox7" << 2;
}

void tst_Dictseed::questionsWaitWithNoTransactionOpen()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(int, rowsAfter);

    addRows(QStringLiteral("t_goods"), {QStringLiteral("b_id"), QStringLiteral("qty")}, QStringLiteral("old"));
    open()->show();
    // Turns on the one box under test and the other five off. "same name" is no box's name, so
    // then all six are off and only the question about existing rows is left.
    for (const char *box : {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"})
        widget<QCheckBox>(box)->setChecked(question == QLatin1String(box));
    select({QStringLiteral("t_goods")});
    if (button == QLatin1String("Button4")) {
        auto *fields = widget<QListWidget>("ListBox2");
        fields->setCurrentItem(fields->findItems(QStringLiteral("col_Caption"), Qt::MatchFixedString).first());
        widget<QCheckBox>("CheckBox8")->setChecked(true);
        widget<QRadioButton>("RadioButton4")->setChecked(true);
        widget<QLineEdit>("Edit3")->setText(QStringLiteral("新"));
    }

    // While each question waits, another clerk writes to the same table.
    int asked = 0;
    // Eight answers are queued, more than any case should need, and asked counts those really
    // used. The callback runs as its question comes up, so the transaction state is read at the
    // moment the user would be thinking. The callbacks refer to the local variable asked and must
    // not run after this test returns.
    for (int i = 0; i < 8; ++i)
        DialogService::queueButton(QMessageBox::Yes, [this, &asked] {
            ++asked;
            QVERIFY(!m_dataModule->ADOConnection->inTransaction());
            m_sql->exec(QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName) values ('t_clerk', :f)"),
                        {QString::number(asked)});
        });
    click(button.toLatin1().constData());

    // A single question could come before any write. With two or more, at least one comes between
    // the fields.
    QVERIFY(asked >= 2);
    // Each row of the other clerk must still be there, so nothing the form did afterwards may have
    // undone it.
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_clerk'")), asked);
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), rowsAfter);
    m_sql->exec(QStringLiteral("delete from s_columnlib where col_TableName='t_clerk'"));
}

void tst_Dictseed::styleWriteFailureIsReported()
{
    open()->show();
    auto *fields = widget<QListWidget>("ListBox2");
    // The style of col_Caption is a fixed value, so each change of Edit3 makes the form write the
    // style file.
    fields->setCurrentItem(fields->findItems(QStringLiteral("col_Caption"), Qt::MatchFixedString).first());
    QFile file(StyleFile::fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Throws away anything shown so far, so that only the failed writes are counted below.
    DialogService::takeShown();
    {
        // The limit holds until the closing brace, which comes before the file is read back and
        // before the write that has to succeed.
        const FileSizeLimit diskFull(512);
        widget<QLineEdit>("Edit3")->setText(QString(1000, u'长'));
        // One character more than before, because setText() with the same text sends no change
        // signal and would cause no second write. Both writes fail, but only one message is
        // expected.
        widget<QLineEdit>("Edit3")->setText(QString(1001, u'长'));
    }
    // Said once, naming the file, and the old styles are still there.
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, DialogService::Kind::Error);
    QVERIFY(shown.first().text.contains(StyleFile::fileName()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();

    // The next change that can be written stores everything.
    widget<QLineEdit>("Edit3")->setText(QStringLiteral("短"));
    QVERIFY(DialogService::takeShown().isEmpty());
    QCOMPARE(StyleFile::load({QStringLiteral("col_Caption")}).first().style.fixedValue, QStringLiteral("短"));
}

void tst_Dictseed::checkFindsAddedAndDroppedColumns()
{
    addRows(QStringLiteral("t_goods"), {QStringLiteral("b_id"), QStringLiteral("b_name"), QStringLiteral("qty")},
            QStringLiteral("old"));
    open()->show();
    select({QStringLiteral("t_goods")});

    // Nothing to add: no question, and the user is told that nothing differs.
    click("Button5");
    QCOMPARE(shownTexts(), QStringList(QStringLiteral("检测完毕：表 t_goods 与字典没有差异。")));
    click("Button6");
    QCOMPARE(shownTexts(), QStringList(QStringLiteral("检测完毕：表 t_goods 与字典没有差异。")));

    m_sql->exec(QStringLiteral("alter table t_goods add column extra text"));
    // With No the question is followed only by the closing message, and nothing is written.
    queue({QMessageBox::No});
    click("Button5");
    QStringList texts = shownTexts();
    QCOMPARE(texts.size(), 2);
    // The question lists each name on a line of its own. The line breaks in the pattern make sure
    // that the whole name is extra.
    QVERIFY(texts.first().contains(QStringLiteral("\nextra\n")));
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 3);

    queue({QMessageBox::Yes});
    click("Button5");
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 4);
    // The counter goes by the place of the column in the table, not by the number of rows added:
    // extra is the fourth column, so 10 + 3 * 2 = 16.
    QCOMPARE(m_sql->value(QStringLiteral("select col_width from s_columnlib where col_TableName='t_goods' and col_FieldName='extra'")).toInt(), 16);
    QCOMPARE(shownTexts().last(), QStringLiteral("检测完毕"));

    // Now the dictionary has four rows and the table three columns, b_id, b_name and extra. Only
    // the row of qty has lost its column.
    m_sql->exec(QStringLiteral("alter table t_goods drop column qty"));
    queue({QMessageBox::No});
    click("Button6");
    texts = shownTexts();
    QVERIFY(texts.first().contains(QStringLiteral("\nqty\n")));
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 4);
    queue({QMessageBox::Yes});
    click("Button6");
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods' and col_FieldName='qty'")), 0);
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 3);
    QCOMPARE(m_form->targetRows()->rowCount(), 3);
}

// The record's version has no dictionary row: fill adds none, and the
// check does not miss one.
void tst_Dictseed::versionColumnIsTheSystemsOwn()
{
    m_sql->exec(QStringLiteral("alter table t_goods add column b_version integer"));
    open()->show();
    widget<QCheckBox>("CheckBox2")->setChecked(false);
    select({QStringLiteral("t_goods")});
    // The table has four columns now, but the fill must add three rows. Button5 must then not
    // report the fourth as missing.
    click("Button1");
    QCOMPARE(shownTexts(), QStringList(QStringLiteral("填充完毕")));
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods'")), 3);
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t_goods' and col_FieldName='b_version'")), 0);
    click("Button5");
    QCOMPARE(shownTexts(), QStringList(QStringLiteral("检测完毕：表 t_goods 与字典没有差异。")));
}

void tst_Dictseed::deliveredTablesAreInStep_data()
{
    QTest::addColumn<QString>("table");
    // Each name becomes a data row of its own, so a table that is out of step is reported by name
    // and the others are still checked.
    for (const char *table : {"b_customer", "b_supply", "b_materiel", "b_other", "b_othercompany", "b_addresslist",
                              "b_employee", "b_user", "WX_Quote", "WX_SalesConfirm", "CG_Stock", "doc_document"})
        QTest::newRow(table) << QString::fromLatin1(table);
}

// A fresh database's tables and its delivered dictionary agree.
void tst_Dictseed::deliveredTablesAreInStep()
{
    QFETCH(QString, table);
    open()->show();
    select({table});
    click("Button5");
    const QStringList texts = shownTexts();
    // One message means that no question was raised. On a difference the text is printed with the
    // failure and tells what differs.
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().endsWith(QStringLiteral("与字典没有差异。")), qPrintable(texts.first()));
}

void tst_Dictseed::checkStartsRowsWithTheirNames_data()
{
    QTest::addColumn<QString>("dictionary"); // its create statement; empty: s_columnlib
    QTest::addColumn<QList<StyleFile::Entry>>("styles");
    QTest::addColumn<QString>("failure");    // empty: the row is added

    // Even with no style at all, the new row must carry its table and field names.
    QTest::newRow("every style the default") << QString() << QList<StyleFile::Entry>() << QString();
    QTest::newRow("names filled anyway")
        << QString() << QList<StyleFile::Entry>{{QStringLiteral("col_Caption"), {FillStyle::FieldName, {}, {}, {}}}}
        << QString();
    // col_width holds numbers, so the text abc is refused before a row exists. The message names
    // the table, the field, the column and the value.
    QTest::newRow("fixed value no number")
        << QString()
        << QList<StyleFile::Entry>{{QStringLiteral("col_width"), {FillStyle::FixedValue, QStringLiteral("abc"), {}, {}}}}
        << QStringLiteral("t_goods::extra 的字典行未能添加：字段 col_width 是数字字段，填充值“abc”不是数字");
    // code must not be null, has no default and has no style to fill it, so the row cannot be
    // written.
    QTest::newRow("required column left empty")
        << QStringLiteral("create table t_dict (col_TableName text not null, col_FieldName text not null, code text not null)")
        << QList<StyleFile::Entry>()
        << QStringLiteral("t_goods::extra 的字典行未能添加：字段 code 不能为空，请在“设置”页为它选择填充方式");
}

// A row is found by its table and field names, so a new one starts with
// them; a row that cannot be written says which field and why.
void tst_Dictseed::checkStartsRowsWithTheirNames()
{
    QFETCH(QString, dictionary);
    QFETCH(QList<StyleFile::Entry>, styles);
    QFETCH(QString, failure);
    // t_dict uses the same two column names for table and field as s_columnlib, so Edit4 and Edit5
    // can stay as they are and only Edit1 changes.
    const QString target = dictionary.isEmpty() ? QStringLiteral("s_columnlib") : QStringLiteral("t_dict");
    if (!dictionary.isEmpty())
        m_sql->exec(dictionary);
    m_sql->exec(QStringLiteral("alter table t_goods add column extra text"));
    // Replaces the styles from init() before the form is opened.
    StyleFile::save(styles, {}, {});
    open()->show();
    widget<QLineEdit>("Edit1")->setText(target);
    select({QStringLiteral("t_goods")});
    m_sql->exec(QStringLiteral("delete from %1").arg(target) + QStringLiteral(" where col_TableName='t_goods'"));
    // Gives the three old columns their rows, so that extra is the only one missing and only one
    // question comes up.
    for (const char *field : {"b_id", "b_name", "qty"})
        m_sql->exec(QStringLiteral("insert into %1 (col_TableName, col_FieldName%2) values ('t_goods', :f%3)")
                        .arg(target, dictionary.isEmpty() ? QString() : QStringLiteral(", code"),
                             dictionary.isEmpty() ? QString() : QStringLiteral(", 'x'")),
                    {QLatin1String(field)});

    queue({QMessageBox::Yes});
    click("Button5");
    const QStringList texts = shownTexts();
    // Counts the row of extra in whichever dictionary is in use: 1 after success, 0 after a
    // failure, so no half-filled row may stay.
    const QString added = QStringLiteral("select count(*) from %1 where col_TableName='t_goods' and col_FieldName='extra'").arg(target);
    if (failure.isEmpty()) {
        QCOMPARE(texts.last(), QStringLiteral("检测完毕"));
        QCOMPARE(m_sql->value(added).toInt(), 1);
    } else {
        QCOMPARE(texts.last(), failure);
        QCOMPARE(m_sql->value(added).toInt(), 0);
    }
    if (!dictionary.isEmpty())
        m_sql->exec(QStringLiteral("drop table t_dict"));
}

void tst_Dictseed::checkNeedsOneTable_data()
{
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");

    const QStringList three{QStringLiteral("t_goods"), QStringLiteral("t_more"), QStringLiteral("b_user")};
    QTest::newRow("add, none") << QStringList() << "Button5" << "请选中某表！";
    QTest::newRow("add, three") << three << "Button5" << "只能单表！";
    QTest::newRow("remove, none") << QStringList() << "Button6" << "请选中某表！";
    // The text is compared exactly, and Button6 has no exclamation mark where Button5 has one.
    QTest::newRow("remove, three") << three << "Button6" << "只能单表";
}

void tst_Dictseed::checkNeedsOneTable()
{
    QFETCH(QStringList, tables);
    QFETCH(QString, button);
    QFETCH(QString, message);

    open()->show();
    // The form selects the first table when it is shown, so the empty list is needed to clear that
    // selection again.
    select(tables);
    const int before = rowCount();
    m_form->findChild<QPushButton *>(button)->click();
    QCOMPARE(shownTexts(), QStringList(message));
    QCOMPARE(rowCount(), before);
}

void tst_Dictseed::tableNameWithOddCharacters()
{
    // The apostrophe would end an SQL literal, the semicolon a statement, and the two dashes would
    // turn the rest into a comment. The form must pass such a name through unharmed.
    const QString odd = QStringLiteral("t odd'名; --");
    // init() does not know this table, so a run that failed earlier may have left it behind.
    m_sql->exec(QStringLiteral("drop table if exists \"t odd'名; --\""));
    m_sql->exec(QStringLiteral("create table \"t odd'名; --\" (b_id text, \"odd col\" text)"));
    open()->show();
    widget<QCheckBox>("CheckBox2")->setChecked(false);
    select({odd});
    QCOMPARE(widget<QListWidget>("ListBox3")->count(), 2);
    click("Button1");
    // The quote is doubled because rowCount() puts the condition straight into its statement.
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t odd''名; --'")), 2);
    QCOMPARE(m_form->targetRows()->rowCount(), 2);
    QCOMPARE(rowCount(QStringLiteral("col_FieldName='odd col'")), 1);

    // Here the names stored by the fill are compared with those of the table. If either had been
    // changed on the way, rows would be reported as surplus.
    click("Button6");
    QCOMPARE(shownTexts().last(), QStringLiteral("检测完毕：表 t odd'名; -- 与字典没有差异。"));
    QCOMPARE(rowCount(QStringLiteral("col_TableName='t odd''名; --'")), 2);
    m_sql->exec(QStringLiteral("drop table \"t odd'名; --\""));
}

void tst_Dictseed::sqlBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    // -1 stands for all rows of b_user, whose number is known only when the test runs.
    QTest::addColumn<int>("changedRows");

    const QString update = QStringLiteral("update s_columnlib set col_Caption='改' where col_TableName='b_user'");
    QTest::newRow("select runs at once") << "Button7"
                                         << "select * from s_columnlib where col_TableName='b_user'"
                                         << QList<QMessageBox::StandardButton>{} << 0;
    QTest::newRow("update declined") << "Button8" << update << QList{QMessageBox::No} << 0;
    QTest::newRow("update confirmed") << "Button8" << update << QList{QMessageBox::Yes} << -1;
    // Button7 is meant for queries, yet a statement that writes must still be confirmed there.
    QTest::newRow("update through open") << "Button7" << update << QList{QMessageBox::Yes} << -1;
    // A statement that only looks like one SELECT is not let write unasked.
    QTest::newRow("writing select refused")
        << "Button8" << "select 1 into t_copy from s_columnlib" << QList<QMessageBox::StandardButton>{} << 0;
}

void tst_Dictseed::sqlBox()
{
    QFETCH(QString, button);
    QFETCH(QString, sql);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(int, changedRows);

    // Captions are set to a known value first, because an update confirmed in an earlier data row
    // stays in the shared database and would be counted again.
    m_sql->exec(QStringLiteral("update s_columnlib set col_Caption='原' where col_TableName='b_user'"));
    const int userRows = rowCount(QStringLiteral("col_TableName='b_user'"));
    open()->show();
    // The grid shows t_goods first, so the rows of b_user can only come from the statement in the
    // box.
    select({QStringLiteral("t_goods")});
    widget<QLineEdit>("Edit11")->setText(sql);
    queue(answers);
    m_form->findChild<QPushButton *>(button)->click();

    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // Only the refused statement contains " into "; the update has no such word.
    if (sql.contains(QStringLiteral(" into "))) {
        // PostgreSQL refuses the write; SQLite knows no SELECT INTO at all.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, DialogService::Kind::Error);
        // The read must throw, which proves that t_copy was not created.
        QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, m_sql->value(QStringLiteral("select count(*) from t_copy")));
        return;
    }
    // A statement that succeeds shows nothing beyond its question, so dialogs and answers match in
    // number.
    QCOMPARE(shown.size(), answers.size());
    if (!answers.isEmpty())
        QCOMPARE(shown.first().kind, DialogService::Kind::Question);
    const int changed = rowCount(QStringLiteral("col_TableName='b_user' and col_Caption='改'"));
    QCOMPARE(changed, changedRows < 0 ? userRows : changedRows);
    // The result of a query goes into the same grid, in place of the rows of the selected table.
    if (sql.startsWith(QStringLiteral("select")))
        QCOMPARE(m_form->targetRows()->rowCount(), userRows);
}

void tst_Dictseed::sqlBoxFailureRollsBack()
{
    open()->show();
    auto *edit = widget<QLineEdit>("Edit11");
    // The insert leaves out b_id, which must not be null, so the database refuses it after the
    // user has said Yes.
    edit->setText(QStringLiteral("insert into t_goods (b_name) values ('没有编号')"));
    queue({QMessageBox::Yes});
    click("Button8");
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // The question and then the error message.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().kind, DialogService::Kind::Error);
    QVERIFY(!shown.last().text.isEmpty());
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_goods")).toInt(), 0);

    // The connection is usable afterwards: nothing was left half-open.
    edit->setText(QStringLiteral("insert into t_goods (b_id, b_name) values ('G1', '有编号')"));
    queue({QMessageBox::Yes});
    click("Button8");
    QCOMPARE(DialogService::takeShown().size(), 1);
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_goods")).toInt(), 1);
}

void tst_Dictseed::gridEditsWriteThrough()
{
    open()->show();
    select({QStringLiteral("b_user")});
    TargetRowsModel *rows = m_form->targetRows();
    const int caption = rows->fieldIndex(QStringLiteral("col_Caption"));
    const int field = rows->fieldIndex(QStringLiteral("col_FieldName"));
    const QModelIndex index = rows->index(0, caption);
    QVERIFY(rows->flags(index) & Qt::ItemIsEditable);
    QVERIFY(rows->setData(index, QStringLiteral("新的'标题")));
    // Reads the caption back from the database by the field name of the same grid row, so the edit
    // must have reached the right record. The apostrophe in the value must arrive unchanged.
    QCOMPARE(m_sql->value(QStringLiteral("select col_Caption from s_columnlib where col_TableName='b_user' and col_FieldName=:f"),
                          {rows->index(0, field).data()})
                 .toString(),
             QStringLiteral("新的'标题"));

    // A value the column cannot hold is refused with the database's message.
    const QModelIndex width = rows->index(0, rows->fieldIndex(QStringLiteral("col_width")));
    QVERIFY(!rows->setData(width, QStringLiteral("宽")));
    // Exactly one dialog: the refused width. The caption edit before it showed none.
    QCOMPARE(DialogService::takeShown().size(), 1);

    // Rows of the SQL box are shown read-only.
    widget<QLineEdit>("Edit11")->setText(QStringLiteral("select * from s_columnlib"));
    click("Button7");
    QVERIFY(!(rows->flags(rows->index(0, 0)) & Qt::ItemIsEditable));
}

void tst_Dictseed::stylePage()
{
    // Written straight into the file and before the form opens, since 7 is a style the form does
    // not know.
    Vel::IniFile(StyleFile::fileName()).writeString(QStringLiteral("FieldStyle"), QStringLiteral("col_Caption"),
                                                    QStringLiteral("7"));
    open()->show();
    auto *fields = widget<QListWidget>("ListBox2");
    const auto item = [fields](const char *name) {
        return fields->findItems(QLatin1String(name), Qt::MatchFixedString).first();
    };

    // An unknown style shows as "不做操作" with empty boxes and is stored so.
    fields->setCurrentItem(item("col_Caption"));
    QVERIFY(widget<QRadioButton>("RadioButton1")->isChecked());
    QVERIFY(widget<QLineEdit>("Edit3")->text().isEmpty());
    // Choosing the column was enough to replace the unknown style: 1 is the style of RadioButton1.
    QCOMPARE(StyleFile::load({QStringLiteral("col_Caption")}).first().style.number, 1);

    // Every change is stored at once.
    fields->setCurrentItem(item("col_width"));
    // col_width still has the counter from init(), with its start value 10 in Edit6.
    QVERIFY(widget<QRadioButton>("RadioButton5")->isChecked());
    QCOMPARE(widget<QLineEdit>("Edit6")->text(), QStringLiteral("10"));
    widget<QRadioButton>("RadioButton4")->setChecked(true);
    // The brackets and equals signs of an INI file have a meaning of their own, so this value
    // shows that they come back unchanged.
    widget<QLineEdit>("Edit3")->setText(QStringLiteral("a]b=c"));
    FillStyle stored = StyleFile::load({QStringLiteral("col_width")}).first().style;
    QCOMPARE(stored.number, 4);
    QCOMPARE(stored.fixedValue, QStringLiteral("a]b=c"));

    // Update mode on and off changes nothing stored and shows the style again.
    widget<QCheckBox>("CheckBox8")->setChecked(true);
    QVERIFY(widget<QLineEdit>("Edit3")->text().isEmpty());
    // Changed while update mode is on, so this must not reach the file. After the mode is switched
    // off, RadioButton4 has to be back.
    widget<QRadioButton>("RadioButton2")->setChecked(true);
    widget<QCheckBox>("CheckBox8")->setChecked(false);
    QCOMPARE(StyleFile::load({QStringLiteral("col_width")}).first().style, stored);
    QVERIFY(widget<QRadioButton>("RadioButton4")->isChecked());
    QCOMPARE(widget<QLineEdit>("Edit3")->text(), QStringLiteral("a]b=c"));

    // Closing stores the styles once more; reopening shows them.
    m_form->close();
    open()->show();
    // open() has replaced the form, so fields and item still refer to the old one. The list has to
    // be looked up again.
    widget<QListWidget>("ListBox2")->setCurrentItem(
        widget<QListWidget>("ListBox2")->findItems(QStringLiteral("col_width"), Qt::MatchFixedString).first());
    QCOMPARE(widget<QLineEdit>("Edit3")->text(), QStringLiteral("a]b=c"));
}

void tst_Dictseed::lookupColumns()
{
    open()->show();
    select({QStringLiteral("b_user")});
    // One field on each line. The second does not exist: the grid passes over it, but the text is
    // still stored as typed.
    widget<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("col_OtherComeFrom\nno_such_field"));
    auto *grid = widget<QTableView>("DBGrid1");
    TargetRowsModel *rows = m_form->targetRows();
    const int column = rows->fieldIndex(QStringLiteral("col_OtherComeFrom"));
    QVERIFY(qobject_cast<LookupDelegate *>(grid->itemDelegateForColumn(column)));
    // The column is moved to the far right on screen only. Its logical index stays the same, so
    // column remains valid for the delegate.
    QCOMPARE(grid->horizontalHeader()->visualIndex(column), rows->columnCount() - 1);
    // 90 pixels, or the caption's width where the field name is longer.
    const QHeaderView *header = grid->horizontalHeader();
    for (int section = 0; section < header->count(); ++section)
        QCOMPARE(header->sectionSize(section), qMax(90, header->sectionSizeHint(section)));
    QCOMPARE(StyleFile::selectableFields(), QStringLiteral("col_OtherComeFrom\nno_such_field"));

    // The entries come from the common-data categories: name shown, id stored.
    const QString name = m_sql->value(QStringLiteral("select mc_b from b_other_bmfl order by b_id")).toString();
    const QString id = m_sql->value(QStringLiteral("select b_id from b_other_bmfl order by b_id")).toString();
    auto *lookup = qobject_cast<LookupDelegate *>(grid->itemDelegateForColumn(column));
    // The delegate turns the name picked in the list into the id that is stored.
    QCOMPARE(lookup->LookupCloseUp(name), id);

    widget<QPlainTextEdit>("Memo2")->clear();
    // With the list empty the column has no delegate of its own any more, and Qt returns null for
    // it.
    QVERIFY(!grid->itemDelegateForColumn(column));
}

// The form and its widgets need a full QApplication, unlike a test without windows.
QTEST_MAIN(tst_Dictseed)
#include "tst_dictseed.moc"
