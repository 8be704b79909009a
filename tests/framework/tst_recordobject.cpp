/*
 * Tests how a record object moves data between a form's controls and a database table. The tables
 * are created once; before each case t_record is emptied and a fresh form and record are bound to
 * each other. The helpers shown, type and stored reduce each kind of control and column to text,
 * so one data-driven test can load, edit, save and re-read them all. insertRow and storedField go
 * to the table directly through the shared q_update query, which keeps the checks independent of
 * the load and save code under test. Further tests cover the generated SQL, key locking, deletion
 * signals and the release of a form.
 */
#include "RecordTestForm.h"
#include "TestRecord.h"

#include <tests/support/PngBytes.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/binding/FormControls.h>
#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/RecordBroadcaster.h>
#include <platform/sql/SqlQuery.h>
#include <platform/widgets/ColorCombo.h>
#include <platform/widgets/ImageBox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

// Pictures are later compared by size only, so a single colour will do and each case needs its own
// dimensions.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    return pngBytes(image);
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// What a control shows, as one text per control class.
QString shown(const QWidget *control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *check = qobject_cast<const QCheckBox *>(control))
        return check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    // Index and text together, such as "1|欧元". A combo without a selection gives "-1|".
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return QStringLiteral("%1|%2").arg(combo->currentIndex()).arg(combo->currentText());
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(control))
        return rich->toPlainText();
    if (auto *picker = qobject_cast<const QDateEdit *>(control))
        return picker->date().toString(Qt::ISODate);
    if (auto *colour = qobject_cast<const Vel::ColorCombo *>(control))
        return QString::number(colour->colorValue());
    // An empty box reports the size of the widget itself, not of a picture, which is how the
    // shrinking to 0x0 becomes visible.
    if (auto *image = qobject_cast<const Vel::ImageBox *>(control)) {
        return image->hasPicture() ? QStringLiteral("picture ") + sizeText(image->picture().size())
                                   : QStringLiteral("empty ") + sizeText(image->size());
    }
    return QStringLiteral("?");
}

// Enters a value the way a user would.
void type(QWidget *control, const QString &text)
{
    // Values go in through the widgets' setters, not as key events. A control of an unlisted
    // class, or a null pointer, is passed over silently, so a wrong column name shows only in a
    // later check.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        check->setChecked(text == u"checked");
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(combo->findText(text));
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(control))
        rich->setHtml(QStringLiteral("<b>%1</b>").arg(text));
    else if (auto *picker = qobject_cast<QDateEdit *>(control))
        picker->setDate(QDate::fromString(text, Qt::ISODate));
    else if (auto *colour = qobject_cast<Vel::ColorCombo *>(control))
        colour->setColorValue(text.toInt());
    else if (auto *image = qobject_cast<Vel::ImageBox *>(control)) {
        // Empty text removes the picture; "2x5" is split at the x into a picture 2 wide and 5
        // high.
        if (text.isEmpty())
            image->clear();
        else
            image->setPictureData(pngOf(text.section(u'x', 0, 0).toInt(), text.section(u'x', 1).toInt()));
    }
}

// A stored value as text: pictures by their size, rich text by its words.
QString stored(const Vel::SqlField &field, const QString &column)
{
    // Tested first, so that a missing picture reads "NULL" and not as the 0x0 size of an
    // unreadable image.
    if (field.isNull())
        return QStringLiteral("NULL");
    if (column == u"b_photo")
        return sizeText(QImage::fromData(field.asBytes()).size());
    // The editor writes markup of its own, so only the plain words can be compared.
    if (column == u"b_rich") {
        QTextDocument document;
        document.setHtml(QString::fromUtf8(field.asBytes()));
        return document.toPlainText();
    }
    // Read as a number, so 99.50 and 99.5 give the same text. QString::number keeps six
    // significant digits by default; longer test values would be rounded or turn into exponent
    // form.
    if (column == u"b_amount" || column == u"b_count")
        return QString::number(field.asFloat());
    return field.asString();
}

} // namespace

class tst_RecordObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bindsEachControlClass_data();
    void bindsEachControlClass();
    void statementsFollowTheTableColumns();
    void updateNamesOnlyColumnsTheFormSupplies();
    void columnWithoutControl();
    void textThatIsNoNumberFailsTheInsert();
    void insertReturnsTheKeyAndStoresTheRecord();
    void keyIsReadOnlyAfterLoading_data();
    void keyIsReadOnlyAfterLoading();
    void loadRecordAsksOnlyForGridsWithAView();
    void deleteDocumentAnnouncesTheRecord();
    void boundFormStillTakesKeys();
    void closingTheFormReleasesItsFocusMover();
    void bindingAnotherFormReleasesTheFirst();
    void withoutTableTheStatementIsRefused();

private:
    void insertRow(const QString &id, const QString &column, const QVariant &value);
    Vel::SqlField storedField(const QString &id, const QString &column);
    // Looks by column name in the fixture's own form, even after a test has attached another one.
    // Case does not matter: "b_name" finds the control named "B_Name".
    QWidget *control(const QString &name) { return FormControls(m_form.get()).find(name); }

    // Each object is declared after those it depends on, so default destruction runs in the same
    // order as cleanup: record, form, module owner.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<RecordTestForm> m_form;
    std::unique_ptr<TestRecord> m_record;
};

void tst_RecordObject::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_db->makeCurrent();
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    // The dialect decides which create statement the form supplies for t_record.
    const bool pg = m_db->dialect() == Vel::SqlDialect::PostgreSQL;
    dm->q_tmp->setSql(RecordTestForm::createTableSql(pg));
    dm->q_tmp->execSql();
    // A small table with one text and one numeric column, used to check generated SQL and
    // parameter types. No test puts a row into it.
    dm->q_tmp->setSql(QStringLiteral("create table t_two (a text, b numeric(18,4))"));
    dm->q_tmp->execSql();
}

void tst_RecordObject::init()
{
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    // Rows outlive a test, and the keys are reused from case to case, so each one has to start
    // with an empty table.
    DMObj->q_tmp->setSql(QStringLiteral("delete from t_record"));
    DMObj->q_tmp->execSql();
    m_form = std::make_unique<RecordTestForm>();
    m_record = std::make_unique<TestRecord>();
    m_record->AttachForm(m_form.get());
}

void tst_RecordObject::cleanup()
{
    // The record goes while the form it is bound to still exists, and the data module goes last.
    m_record.reset();
    m_form.reset();
    m_owner.reset();
}

void tst_RecordObject::insertRow(const QString &id, const QString &column, const QVariant &value)
{
    Vel::SqlQuery &q = *DMObj->q_update;
    // The column name goes into the text twice, as column and as parameter: b_name gives "(b_id,
    // b_name) values (:b_id, :b_name)". Passing "b_id" itself would name that column twice.
    q.setSql(QStringLiteral("insert into t_record (b_id, %1) values (:b_id, :%1)").arg(column));
    // Types are taken from the table before values are set, because the null picture case passes
    // an empty QVariant, which says nothing about its type.
    m_record->SetParamTypes(QStringLiteral("t_record"), q);
    q.paramByName(QStringLiteral("b_id")).setString(id);
    q.paramByName(column).setValue(value);
    q.execSql();
}

Vel::SqlField tst_RecordObject::storedField(const QString &id, const QString &column)
{
    Vel::SqlQuery &q = *DMObj->q_update;
    q.setSql(QStringLiteral("select %1 from t_record where b_id=:b_id").arg(column));
    q.paramByName(QStringLiteral("b_id")).setString(id);
    q.open();
    // A missing row gives the text "<no row>", so it cannot be mistaken for a row whose column is
    // NULL.
    return q.eof() ? Vel::SqlField(column, Vel::FieldType::String, QStringLiteral("<no row>")) : q.field(0);
}

void tst_RecordObject::bindsEachControlClass_data()
{
    // Each row is one round trip: value is written to the table, shownText is what the control
    // must show after loading, typed is then entered, and saved is what the table must hold after
    // the update.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    QTest::newRow("edit with button") << "b_name" << QVariant(u"张三"_qs) << "张三" << "李四" << "李四";
    // A single-line edit shows a line break as one blank. On saving, "\r\n" also becomes one
    // blank, not two, and the break at the end leaves a trailing blank.
    QTest::newRow("pasted line breaks become blanks") << "b_name" << QVariant(u"张\n三"_qs) << "张 三"
                                                      << "上海\r\n浦东\n" << "上海 浦东 ";
    QTest::newRow("numeric edit") << "b_amount" << QVariant(12.5) << "12.5" << "1,234.50" << "1234.5";
    // An emptied number field is stored as NULL, not as 0.
    QTest::newRow("empty numeric edit stays empty") << "b_amount" << QVariant(3.0) << "3" << "" << "NULL";
    // Blanks and the unit are dropped before the number is stored.
    QTest::newRow("integer edit") << "b_count" << QVariant(7) << "7" << " 12 kg" << "12";
    QTest::newRow("date in an edit") << "b_date" << QVariant(QDate(2024, 2, 29)) << "2024-02-29"
                                     << "2025-01-31" << "2025-01-31";
    QTest::newRow("empty date is NULL") << "b_date" << QVariant(QDate(2024, 1, 1)) << "2024-01-01" << ""
                                        << "NULL";
    // A checked box is stored as -1, an unchecked one as 0.
    QTest::newRow("check box checked") << "b_flag" << QVariant(-1) << "checked" << "unchecked" << "0";
    QTest::newRow("check box unchecked") << "b_flag" << QVariant(0) << "unchecked" << "checked" << "-1";
    // The stored value has trailing blanks, yet it must still select the item without them.
    QTest::newRow("combo box trims") << "b_kind" << QVariant(u"欧元  "_qs) << "1|欧元" << "人民币" << "人民币";
    // A value that is not in the list leaves the combo without a selection; it is neither added
    // nor shown.
    QTest::newRow("combo box without the value") << "b_kind" << QVariant(u"日元"_qs) << "-1|" << "美元"
                                                 << "美元";
    QTest::newRow("memo") << "b_memo" << QVariant(u"第一行\n第二行"_qs) << "第一行\n第二行" << "新"
                          << "新";
    QTest::newRow("rich text") << "b_rich" << QVariant(u"<p>粗体</p>"_qs.toUtf8()) << "粗体" << "斜体"
                               << "斜体";
    QTest::newRow("date picker") << "b_picked" << QVariant(QDate(2023, 5, 6)) << "2023-05-06" << "2024-12-31"
                                 << "2024-12-31";
    QTest::newRow("colour combo") << "b_colour" << QVariant(8454143) << "8454143" << "255" << "255";
    QTest::newRow("image") << "b_photo" << QVariant(pngOf(4, 3)) << "picture 4x3" << "2x5" << "2x5";
    // Loading NULL empties the box and shrinks it to nothing, and saving the empty box writes NULL
    // back.
    QTest::newRow("null image shrinks to 0x0") << "b_photo" << QVariant() << "empty 0x0" << "" << "NULL";
}

void tst_RecordObject::bindsEachControlClass()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, shownText);
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    insertRow(QStringLiteral("R1"), column, value);
    m_record->LoadMaster(QStringLiteral("R1"));
    QWidget *bound = control(column);
    // A misspelt column would otherwise reach the casts below as a null pointer.
    QVERIFY(bound);
    QCOMPARE(shown(bound), shownText);
    if (auto *edit = qobject_cast<QLineEdit *>(bound))
        QCOMPARE(edit->cursorPosition(), 0); // a long text shows its start

    type(bound, typed);
    // Saves the whole form, though only the column under test is compared.
    m_record->UpdateMaster(QStringLiteral("R1"));
    QCOMPARE(stored(storedField(QStringLiteral("R1"), column), column), saved);
}

void tst_RecordObject::statementsFollowTheTableColumns()
{
    // The insert lists the table's columns in table order. The whole text is compared, including
    // the two blanks before Values and the one at the end.
    QCOMPARE(m_record->BuildInsertSQL(QStringLiteral("t_two")),
             QStringLiteral("Insert Into t_two (a,b)  Values (:a,:b) "));

    QWidget form;
    new QLineEdit(QStringLiteral("x"), &form);
    // Works because this is the only line edit so far; the second is created afterwards. The
    // capital A checks that names match without regard to case, while the SQL keeps the column's
    // spelling.
    form.findChild<QLineEdit *>()->setObjectName(QStringLiteral("A"));
    (new QLineEdit(&form))->setObjectName(QStringLiteral("b"));
    m_record->AttachForm(&form);
    // The key is always the parameter ID, separate from any column, so a record could be found by
    // its old key while b_id is being set.
    QCOMPARE(m_record->BuildUpdateSQL(QStringLiteral("t_two")),
             QStringLiteral("Update t_two Set a=:a,b=:b where B_ID=:ID"));

    Vel::SqlQuery &q = *DMObj->q_tmp;
    q.setSql(m_record->BuildUpdateSQL(QStringLiteral("t_two")));
    m_record->SetParamTypes(QStringLiteral("t_two"), q);
    QCOMPARE(q.paramCount(), 3);
    QCOMPARE(q.param(0).name(), QStringLiteral("a"));
    QCOMPARE(q.param(0).dataType(), Vel::FieldType::String);
    QCOMPARE(q.param(1).name(), QStringLiteral("b"));
    // numeric(18,4) maps to BCD, which keeps decimals exact.
    QCOMPARE(q.param(1).dataType(), Vel::FieldType::BCD);
    QCOMPARE(q.param(2).name(), QStringLiteral("ID"));
    // ID is no column of t_two, so the table offers no type for it and it stays Unknown.
    QCOMPARE(q.param(2).dataType(), Vel::FieldType::Unknown);

    // The last column of an insert gets its type like every other.
    q.setSql(m_record->BuildInsertSQL(QStringLiteral("t_two")));
    m_record->SetParamTypes(QStringLiteral("t_two"), q);
    QCOMPARE(q.param(1).dataType(), Vel::FieldType::BCD);
}

void tst_RecordObject::updateNamesOnlyColumnsTheFormSupplies()
{
    const QString sql = m_record->BuildUpdateSQL(QStringLiteral("t_record"));
    QVERIFY2(sql.startsWith(QStringLiteral("Update t_record Set b_id=:b_id,b_name=:b_name,")), qPrintable(sql));
    // The form has no control for s_state. Naming it in the update would overwrite a value the
    // form never showed.
    QVERIFY2(!sql.contains(QStringLiteral("s_state")), qPrintable(sql));
    QVERIFY(sql.endsWith(QStringLiteral(",b_photo=:b_photo where B_ID=:ID")));
}

void tst_RecordObject::columnWithoutControl()
{
    // Insert: the column is named but gets no value.
    type(control(QStringLiteral("b_id")), QStringLiteral("N1"));
    m_record->InsertMaster();
    // No control supplied a value, so the new row holds NULL here.
    QVERIFY(storedField(QStringLiteral("N1"), QStringLiteral("s_state")).isNull());

    // Update: state written elsewhere survives an edit.
    insertRow(QStringLiteral("S1"), QStringLiteral("s_state"), u"已提交"_qs);
    m_record->LoadMaster(QStringLiteral("S1"));
    type(control(QStringLiteral("b_name")), QStringLiteral("改过"));
    m_record->UpdateMaster(QStringLiteral("S1"));
    // The edit changed b_name alone; s_state keeps what was written straight to the table.
    QCOMPARE(storedField(QStringLiteral("S1"), QStringLiteral("s_state")).asString(), u"已提交"_qs);
    QCOMPARE(storedField(QStringLiteral("S1"), QStringLiteral("b_name")).asString(), u"改过"_qs);
}

void tst_RecordObject::textThatIsNoNumberFailsTheInsert()
{
    type(control(QStringLiteral("b_id")), QStringLiteral("X1"));
    // Two decimal points cannot be read as a number, so the insert has to throw instead of storing
    // 0 or NULL.
    type(control(QStringLiteral("b_amount")), QStringLiteral("1.2.3"));
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, m_record->InsertMaster());
    // init emptied the table, so a count of 0 proves that the failed insert left no partial row.
    DMObj->q_update->setSql(QStringLiteral("select count(*) from t_record"));
    DMObj->q_update->open();
    QCOMPARE(DMObj->q_update->field(0).asInteger(), 0);
}

void tst_RecordObject::insertReturnsTheKeyAndStoresTheRecord()
{
    // columns, typed and expected are matched by index; a new column needs an entry in all three.
    const QStringList columns{"b_id", "b_name", "b_amount", "b_count", "b_date", "b_flag", "b_kind",
                              "b_memo", "b_rich", "b_picked", "b_colour", "b_photo"};
    const QStringList typed{"K-7", "客户", "99.5", "3", "2024-03-01", "checked", "人民币",
                            "备注", "说明", "2024-04-02", "16711680", "3x2"};
    for (int i = 0; i < columns.size(); ++i)
        type(control(columns.at(i)), typed.at(i));

    // The returned key is the one typed into b_id.
    QCOMPARE(m_record->InsertMaster(), QStringLiteral("K-7"));

    // Differs from the typed values only at the check box, where "checked" is stored as -1.
    const QStringList expected{"K-7", "客户", "99.5", "3", "2024-03-01", "-1", "人民币",
                               "备注", "说明", "2024-04-02", "16711680", "3x2"};
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(stored(storedField(QStringLiteral("K-7"), columns.at(i)), columns.at(i)), expected.at(i));
}

void tst_RecordObject::keyIsReadOnlyAfterLoading_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shownKey");
    QTest::newRow("stored key") << "R9" << "R9";
    // An unknown key is no error: the edits are emptied, and the key edit is locked all the same.
    QTest::newRow("unknown key") << "NOPE" << "";
}

void tst_RecordObject::keyIsReadOnlyAfterLoading()
{
    QFETCH(QString, key);
    QFETCH(QString, shownKey);
    insertRow(QStringLiteral("R9"), QStringLiteral("b_name"), u"名称"_qs);

    // findChild compares object names exactly, so the form's own capitals are needed here, unlike
    // in control().
    auto *keyEdit = m_form->findChild<QLineEdit *>(QStringLiteral("B_ID"));
    auto *name = m_form->findChild<QLineEdit *>(QStringLiteral("B_Name"));
    auto *picker = m_form->findChild<QDateEdit *>(QStringLiteral("b_picked"));
    // Leftover text that loading has to replace or clear; without it the unknown key case would
    // pass on edits that were empty anyway.
    keyEdit->setText(QStringLiteral("typed"));
    name->setText(QStringLiteral("typed"));
    const QDate pickerDate = picker->date();
    QVERIFY(!keyEdit->isReadOnly());

    m_record->LoadMaster(key);
    QCOMPARE(keyEdit->text(), shownKey);
    QCOMPARE(name->text(), shownKey.isEmpty() ? QString() : u"名称"_qs);
    QVERIFY(keyEdit->isReadOnly());
    // The locked edit takes the window's background colour, which tells the user that it cannot be
    // changed.
    QCOMPARE(keyEdit->palette().color(QPalette::Base), keyEdit->palette().color(QPalette::Window));
    // A picker cannot be empty: without a stored date it keeps its own.
    QCOMPARE(picker->date(), pickerDate);
}

void tst_RecordObject::loadRecordAsksOnlyForGridsWithAView()
{
    // Only the second detail grid is given a view, so exactly one load may be logged, as grid
    // number and key: "2:R1".
    m_record->Detail2View = QStringLiteral("t_two");
    // The table is empty at this point; LoadRecord still returns true and loads the detail grid.
    QVERIFY(m_record->LoadRecord(QStringLiteral("R1")));
    QCOMPARE(m_record->detailLoads, QStringList{QStringLiteral("2:R1")});
}

void tst_RecordObject::deleteDocumentAnnouncesTheRecord()
{
    // The spy must exist before the deletion, since it records only signals sent after it is
    // connected.
    QSignalSpy spy(&Vel::RecordBroadcaster::instance(), &Vel::RecordBroadcaster::recordChanged);
    type(control(QStringLiteral("b_id")), QStringLiteral("D1"));
    m_record->DeleteDocument(QStringLiteral("D1"));
    // Exactly one signal, carrying the key as its first argument. Two would make listeners refresh
    // twice.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("D1"));
}

void tst_RecordObject::boundFormStillTakesKeys()
{
    m_form->show();
    auto *name = static_cast<QLineEdit *>(control(QStringLiteral("b_name")));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("ab"));
    // A function key adds no text, so the edit must still read "ab" after it passes through the
    // bound form.
    QTest::keyClick(name, Qt::Key_F7);
    QCOMPARE(name->text(), QStringLiteral("ab"));
}

void tst_RecordObject::closingTheFormReleasesItsFocusMover()
{
    // A plain QObject is enough, because only its lifetime matters. QPointer turns null once the
    // object is deleted.
    QPointer<QObject> mover = new QObject(m_form.get());
    m_record->CursorMover = mover;
    m_form->show();
    QVERIFY(m_form->close());
    // Checked right after close() without running the event loop, so the mover has to be deleted
    // at once, not through deleteLater.
    QVERIFY(mover.isNull());
}

void tst_RecordObject::bindingAnotherFormReleasesTheFirst()
{
    QWidget other;
    QPointer<QObject> firstMover = new QObject(m_form.get());
    m_record->CursorMover = firstMover;
    // Attaching a second form must also unhook the first, or closing the first would still act on
    // the record's mover.
    m_record->AttachForm(&other);
    QCOMPARE(m_record->boundForm(), &other);

    // The first form is no longer hooked: closing it leaves its objects alone.
    m_form->show();
    m_form->close();
    // The mover is a child of the first form, and closing a form only hides it by default, so
    // nothing else should delete it here.
    QVERIFY(!firstMover.isNull());
}

void tst_RecordObject::withoutTableTheStatementIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, m_record->BuildInsertSQL(QStringLiteral("t_missing")));
    QWidget empty;
    m_record->AttachForm(&empty);
    // The table exists, but the empty form supplies none of its columns. The Set list would be
    // empty, so an exception is expected instead of broken SQL.
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, m_record->BuildUpdateSQL(QStringLiteral("t_two")));
}

// QTEST_MAIN creates the QApplication that the widgets in these tests need.
QTEST_MAIN(tst_RecordObject)
#include "tst_recordobject.moc"
