/*
 * Tests how TRecordObject carries detail rows between a TreeList and the table t_line, and how a
 * line dialog's controls exchange values with the grid's focused row. LineRecord ties the form's
 * grid to the table and makes the detail methods callable from the tests. init() gives every test
 * an empty table, a new data module, a new form and a new record, while the database itself lasts
 * for the whole run. Expected rows are planted and read through SqlFixture, so the record's work
 * is checked from outside. Cells are read by column name; only rows written out as lists depend on
 * the column order.
 */
#include "DetailTestForm.h"

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/core/DatabaseError.h>
#include <platform/core/VelmoraError.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/widgets/EditDateTimePicker.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using Vel::TreeList;

namespace {

// A record kind whose first grid is the form's detail grid over t_line.
class LineRecord : public TRecordObject
{
public:
    using TRecordObject::DeleteDetail1;
    using TRecordObject::DeleteDetail2;
    using TRecordObject::InsertDetail1;
    using TRecordObject::InsertDetail2;
    using TRecordObject::LoadDetail1;
    using TRecordObject::LoadDetail2;

    // Keeps a plain pointer to the form's grid, so the form has to outlive the record. Table and
    // view are the same here, so what an insert stores is directly what a load reads. No second
    // grid is set, which secondAndThirdGridsDoNothing depends on.
    explicit LineRecord(DetailTestForm *form)
    {
        AttachForm(form);
        DetailList1 = form->grid();
        Detail1Table = QStringLiteral("t_line");
        Detail1View = QStringLiteral("t_line");
    }

    // Does nothing, as no test here looks at a header.
    void ShowIdentity() override {}
};

// A line-detail dialog named after the grid's columns.
class LineDialog : public QWidget
{
public:
    // The object names are the mapping: the transfer methods pair each named control with the grid
    // column of that name. L_GOODS is written in capitals to hold them to ignoring case.
    LineDialog()
    {
        goods = named(new QLineEdit(this), "L_GOODS");
        qty = named(new QLineEdit(this), "l_qty");
        ship = named(new QDateEdit(this), "l_ship");
        urgent = named(new QCheckBox(this), "l_urgent");
        note = named(new QPlainTextEdit(this), "l_note");
        // Would have no column to go to if it were taken for a control, and a control without a
        // column makes the transfer throw.
        named(new QLineEdit(this), "")->setText(QStringLiteral("unnamed editors are no controls"));
    }

    // Returns the widget in its own type, so it can be created, named and stored in one
    // expression. Being static, it also lets nodeTransferNeedsARowAndColumns add a control to a
    // finished dialog.
    template<typename W>
    static W *named(W *w, const char *name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    // The editors are children of the dialog, which deletes them.
    QLineEdit *goods, *qty;
    QDateEdit *ship;
    QCheckBox *urgent;
    QPlainTextEdit *note;
};

// Father, serial_number, l_goods, l_qty, l_count, l_ship, l_urgent, l_note
QStringList line(const QString &goods, const QString &qty = {}, const QString &ship = {},
                 const QString &father = {})
{
    // The order must match the grid's columns. For example, goods G1, quantity 5 and father M1
    // give M1, empty, G1, 5, empty, empty, 0, empty. serial_number, l_count and l_note stay empty
    // unless a test sets them afterwards.
    return {father, {}, goods, qty, {}, ship, QStringLiteral("0"), {}};
}

// Reads one column from top to bottom, so a single comparison covers the number of rows as well as
// their order.
QStringList column(const TreeList &grid, const QString &name)
{
    QStringList cells;
    for (int row = 0; row < grid.rowCount(); ++row)
        cells << grid.cell(row, name);
    return cells;
}

} // namespace

class tst_DetailGrids : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadAppendsRowsInSerialOrder();
    void loadFailsOnAColumnTheViewLacks();
    void insertBindsCellsByColumnType_data();
    void insertBindsCellsByColumnType();
    void cellThatDoesNotFitFailsTheInsert_data();
    void cellThatDoesNotFitFailsTheInsert();
    void emptyGridInsertsNothing();
    void cellBeingEditedIsSaved();
    void missingGridColumnFailsTheInsert();
    void deleteRemovesOnlyTheMastersRows();
    void blobColumnsSurviveAnUpdate();
    void secondAndThirdGridsDoNothing();
    void nodeToControls_data();
    void nodeToControls();
    void controlsToNode();
    void nodeTransferNeedsARowAndColumns();
    void keyboardDrivenFormSavesItsRows();

private:
    // False when the window does not become active in time. The keyboard tests send their keys to
    // the application's focus widget, which needs an active window.
    bool showActive();
    QVariant stored(const QString &column, const QString &goods);
    int storedCount(const QString &father);
    void addLine(const QString &father, int serial, const QString &goods, const QVariant &photo = {});

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    // Works on t_line apart from the record under test, both to plant rows and to see what was
    // stored.
    std::unique_ptr<SqlFixture> m_sql;
    // Owns the data module made in init(). Declared before the form and the record, so it also
    // outlives them when the members are destroyed.
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<DetailTestForm> m_form;
    std::unique_ptr<LineRecord> m_record;
};

void tst_DetailGrids::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_db->makeCurrent();
    m_sql = std::make_unique<SqlFixture>(*m_db);
    // The table's definition depends on the dialect. It is created once; init() only empties it.
    m_sql->exec(DetailTestForm::createTableSql(m_db->dialect() == Vel::SqlDialect::PostgreSQL));
}

void tst_DetailGrids::init()
{
    m_sql->exec(QStringLiteral("delete from t_line"));
    m_owner = std::make_unique<QObject>();
    // Comes first, so that the data module is already current when the form and the record are
    // made.
    CreateDataModule(m_owner.get());
    m_form = std::make_unique<DetailTestForm>();
    m_record = std::make_unique<LineRecord>(m_form.get());
}

void tst_DetailGrids::cleanup()
{
    // Undoes init() in reverse: the record points into the form, and the data module goes last.
    m_record.reset();
    m_form.reset();
    m_owner.reset();
}

bool tst_DetailGrids::showActive()
{
    m_form->show();
    m_form->activateWindow();
    return QTest::qWaitForWindowActive(m_form.get());
}

QVariant tst_DetailGrids::stored(const QString &column, const QString &goods)
{
    // A column name cannot be a bound parameter, so it is put into the text; the goods value is
    // bound. Goods serve as the key here, so a test has to keep them unique, even across masters.
    return m_sql->value(QStringLiteral("select %1 from t_line where l_goods=:g").arg(column), {goods});
}

int tst_DetailGrids::storedCount(const QString &father)
{
    return m_sql->value(QStringLiteral("select count(*) from t_line where Father=:f"), {father}).toInt();
}

// The ship date takes its day from the serial number, so serial 3 is stored with 2024-03-03 and
// serials have to stay within 1 to 31. l_count and l_note are left out of the insert, and without
// a photo a null is bound.
void tst_DetailGrids::addLine(const QString &father, int serial, const QString &goods, const QVariant &photo)
{
    m_sql->exec(QStringLiteral("insert into t_line (Father, serial_number, l_goods, l_qty, l_ship, l_urgent, l_photo) "
                               "values (:f, :s, :g, :q, :d, :u, :p)"),
                {father, serial, goods, 2.5, QDate(2024, 3, serial), QStringLiteral("1"), photo});
}

void tst_DetailGrids::loadAppendsRowsInSerialOrder()
{
    TreeList *grid = m_form->grid();
    // LoadDetail1 appends and does not clear, so a caller that wants only the stored rows has to
    // clear the grid first.
    grid->appendRow(line(QStringLiteral("already there")));
    // Planted in the order 3, 1, 2 with another master's row in between, so neither insertion
    // order nor a missing filter can give the expected result.
    addLine(QStringLiteral("M1"), 3, QStringLiteral("C"));
    addLine(QStringLiteral("M1"), 1, QStringLiteral("A"));
    addLine(QStringLiteral("M2"), 2, QStringLiteral("other master"));
    addLine(QStringLiteral("M1"), 2, QStringLiteral("B"));

    QVERIFY(m_record->LoadDetail1(QStringLiteral("M1")));

    QCOMPARE(column(*grid, QStringLiteral("l_goods")), (QStringList{"already there", "A", "B", "C"}));
    QCOMPARE(column(*grid, QStringLiteral("serial_number")), (QStringList{"", "1", "2", "3"}));
    QCOMPARE(grid->cell(1, QStringLiteral("Father")), QStringLiteral("M1"));
    QCOMPARE(grid->cell(1, QStringLiteral("l_qty")).toDouble(), 2.5);
    QCOMPARE(grid->cell(1, QStringLiteral("l_ship")), QStringLiteral("2024-03-01"));
    QCOMPARE(grid->cell(1, QStringLiteral("l_urgent")), QStringLiteral("1"));
    // addLine() stored nothing in l_count, and the load leaves its cell empty instead of showing
    // 0.
    QCOMPARE(grid->cell(1, QStringLiteral("l_count")), QString());
}

// A grid column unknown to the view makes the load throw instead of staying blank, so a grid's
// layout and its view have to change together.
void tst_DetailGrids::loadFailsOnAColumnTheViewLacks()
{
    m_form->grid()->addColumn(QStringLiteral("l_shown_only"));
    addLine(QStringLiteral("M1"), 1, QStringLiteral("A"));
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, m_record->LoadDetail1(QStringLiteral("M1")));
}

// A cell typed into the grid, and what the insert stores for it.
void tst_DetailGrids::insertBindsCellsByColumnType_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QVariant>("expected");

    const QVariant today = QDate::currentDate();
    // An empty number is stored as 0, not as null. The keyboard test meets the same rule with the
    // quantity of B-2.
    QTest::newRow("empty numeric stores 0") << "l_qty" << "" << QVariant(0.0);
    // The thousands separator is dropped: 1,234.50 is stored as 1234.5.
    QTest::newRow("numeric with separators") << "l_qty" << "1,234.50" << QVariant(1234.5);
    // Integers are expected as doubles as well, because the test picks its comparison by the type
    // of the expected value; 0 and 12 are exact in a double.
    QTest::newRow("empty integer stores 0") << "l_count" << "" << QVariant(0.0);
    QTest::newRow("integer") << "l_count" << "12" << QVariant(12.0);
    // An empty date does not stay empty either: the insert fills in the current day.
    QTest::newRow("empty date stores today") << "l_ship" << "" << today;
    QTest::newRow("filled date as typed") << "l_ship" << "2023-2-5" << QVariant(QDate(2023, 2, 5));
    // The father comes from the argument of InsertDetail1 whatever the cell says, so a row that
    // carries another master's key still lands under the one being saved.
    QTest::newRow("father forced to the master") << "Father" << "X9" << QVariant(u"M1"_qs);
    QTest::newRow("empty father forced too") << "Father" << "" << QVariant(u"M1"_qs);
    QTest::newRow("text as typed") << "l_note" << "  备注 " << QVariant(u"  备注 "_qs);
    QTest::newRow("check cell as typed") << "l_urgent" << "1" << QVariant(u"1"_qs);
}

void tst_DetailGrids::insertBindsCellsByColumnType()
{
    QFETCH(QString, column);
    QFETCH(QString, cell);
    QFETCH(QVariant, expected);

    TreeList *grid = m_form->grid();
    const int row = grid->appendRow(line(QStringLiteral("G1")));
    // Changes one cell of an otherwise plain line. The goods stay G1, which stored() needs to find
    // the row again.
    grid->setCell(row, column, cell);
    QVERIFY(m_record->InsertDetail1(QStringLiteral("M1")));

    const QVariant value = stored(column, QStringLiteral("G1"));
    // The two databases may hand back the same column in different variant types, so the value is
    // converted to the expected type before comparing.
    if (expected.typeId() == QMetaType::Double)
        QCOMPARE(value.toDouble(), expected.toDouble());
    else if (expected.typeId() == QMetaType::QDate)
        QCOMPARE(value.toDate(), expected.toDate());
    else
        QCOMPARE(value.toString(), expected.toString());
}

void tst_DetailGrids::cellThatDoesNotFitFailsTheInsert_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("message");
    // Well formed but impossible: it must neither roll over into March nor fall back to today as
    // an empty cell does. The message names the column, while the one for numbers below gives only
    // the text.
    QTest::newRow("day that does not exist") << "l_ship" << "2023-02-30" << "“2023-02-30”不是有效的日期（参数 l_ship）";
    QTest::newRow("garbage date") << "l_ship" << "next week" << "“next week”不是有效的日期（参数 l_ship）";
    QTest::newRow("two points") << "l_qty" << "1.2.3" << "“1.2.3”不是有效的数值";
}

void tst_DetailGrids::cellThatDoesNotFitFailsTheInsert()
{
    QFETCH(QString, column);
    QFETCH(QString, cell);
    TreeList *grid = m_form->grid();
    // A row that fits goes first, so the failure comes with part of the insert possibly done.
    // InsertDetail1 does not clean up after itself; making a save all or nothing is left to the
    // caller's transaction.
    grid->appendRow(line(QStringLiteral("fits")));
    const int row = grid->appendRow(line(QStringLiteral("G1")));
    grid->setCell(row, column, cell);
    try {
        m_record->InsertDetail1(QStringLiteral("M1"));
        QFAIL("the insert took a cell that does not fit");
    } catch (const Vel::DatabaseError &e) {
        // Compares with the data row's message column, which is why that column is not fetched
        // above.
        QTEST(e.message(), "message");
    }
    // The rows inserted with it, if any, go with the save's rollback.
    QVERIFY(storedCount(QStringLiteral("M1")) <= 1);
}

// A master without lines is a valid save, so the method returns true.
void tst_DetailGrids::emptyGridInsertsNothing()
{
    QVERIFY(m_record->InsertDetail1(QStringLiteral("M1")));
    QCOMPARE(storedCount(QStringLiteral("M1")), 0);
}

void tst_DetailGrids::cellBeingEditedIsSaved()
{
    TreeList *grid = m_form->grid();
    QVERIFY(showActive());
    grid->appendRow(line(QStringLiteral("G1")));
    grid->setFocus();
    grid->setFocusedRow(0);
    grid->setFocusedColumn(grid->columnByName(QStringLiteral("l_note")));
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(grid->isEditing());
    // F2 opened an editor inside the grid, and that editor now has the focus, so the keys go to it
    // and not to the grid.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));

    // Enter was never pressed: InsertDetail1 has to commit the open editor before it reads the
    // cells, or the last thing typed would be missing from the save.
    m_record->InsertDetail1(QStringLiteral("M1"));
    QCOMPARE(stored(QStringLiteral("l_note"), QStringLiteral("G1")).toString(), QStringLiteral("typed"));
}

void tst_DetailGrids::missingGridColumnFailsTheInsert()
{
    // Father and blob columns need no grid column; any other column does.
    TreeList *grid = m_form->grid();
    QStringList specs = grid->columnSpecs();
    // Each spec starts with the column's name and a bar, so matching up to the bar cannot hit a
    // longer name with the same beginning.
    specs.removeIf([](const QString &spec) { return spec.startsWith(u"Father|") || spec.startsWith(u"l_note|"); });
    grid->setColumnSpecs(specs);
    // With the Father column gone the row starts at serial_number, so the goods are the second
    // cell here and not the third.
    grid->appendRow({{}, QStringLiteral("G1")});

    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, m_record->InsertDetail1(QStringLiteral("M1")));
    QCOMPARE(storedCount(QStringLiteral("M1")), 0);

    // Only l_note comes back. The insert then works without a Father column, since that value
    // comes from the argument.
    grid->addColumn(QStringLiteral("l_note"));
    QVERIFY(m_record->InsertDetail1(QStringLiteral("M1")));
    QCOMPARE(storedCount(QStringLiteral("M1")), 1);
}

void tst_DetailGrids::deleteRemovesOnlyTheMastersRows()
{
    addLine(QStringLiteral("M1"), 1, QStringLiteral("A"));
    addLine(QStringLiteral("M1"), 2, QStringLiteral("B"));
    // Has the same serial number as a deleted row, so only the father can tell them apart.
    addLine(QStringLiteral("M2"), 1, QStringLiteral("C"));
    QVERIFY(m_record->DeleteDetail1(QStringLiteral("M1")));
    QCOMPARE(storedCount(QStringLiteral("M1")), 0);
    QCOMPARE(storedCount(QStringLiteral("M2")), 1);
}

// An update deletes the details and inserts the grid's rows anew; the bytes
// of a blob column, which the grid cannot show, go back with their rows
// wherever the rows have moved.
void tst_DetailGrids::blobColumnsSurviveAnUpdate()
{
    // Both values contain a zero byte, so their lengths are given; otherwise photoA would end
    // after 4 bytes and photoC would be empty. The literal of photoC is split because C is a hex
    // digit and would be read as part of the escape before it.
    const QByteArray photoA("\x89PNG\0A", 6), photoC("\x00\xff" "C", 3);
    addLine(QStringLiteral("M1"), 1, QStringLiteral("A"), photoA);
    addLine(QStringLiteral("M1"), 2, QStringLiteral("B"));
    addLine(QStringLiteral("M1"), 3, QStringLiteral("C"), photoC);
    addLine(QStringLiteral("M1"), 4, QStringLiteral("D"), QByteArray("gone"));
    TreeList *grid = m_form->grid();
    m_record->LoadDetail1(QStringLiteral("M1"));

    grid->moveRow(0, 2);                                   // B C A D
    grid->removeRow(3);                                    // B C A
    grid->sortRows(grid->columnByName(QStringLiteral("l_goods")), Qt::DescendingOrder); // C B A
    grid->insertRow(0, line(QStringLiteral("N")));         // N C B A

    // From here on the table no longer holds the photos. The insert has to give photoA to row A,
    // which has moved from row 0 to row 3.
    m_record->DeleteDetail1(QStringLiteral("M1"));
    m_record->InsertDetail1(QStringLiteral("M1"));

    QCOMPARE(storedCount(QStringLiteral("M1")), 4);
    QCOMPARE(stored(QStringLiteral("l_photo"), QStringLiteral("A")).toByteArray(), photoA);
    QCOMPARE(stored(QStringLiteral("l_photo"), QStringLiteral("C")).toByteArray(), photoC);
    QVERIFY(stored(QStringLiteral("l_photo"), QStringLiteral("B")).isNull());
    // N was never loaded and has no bytes. Matching by position would hand it the photo of A,
    // which was loaded as row 0.
    QVERIFY(stored(QStringLiteral("l_photo"), QStringLiteral("N")).isNull());

    // A grid loaded anew forgets the bytes of its former rows.
    grid->clear();
    grid->appendRow(line(QStringLiteral("A2")));
    m_record->InsertDetail1(QStringLiteral("M3"));
    QVERIFY(stored(QStringLiteral("l_photo"), QStringLiteral("A2")).isNull());
}

// Without a second grid the methods return true and touch neither the first grid nor the table.
// False would look like a failed load or save.
void tst_DetailGrids::secondAndThirdGridsDoNothing()
{
    addLine(QStringLiteral("M1"), 1, QStringLiteral("A"));
    m_form->grid()->appendRow(line(QStringLiteral("G")));
    QVERIFY(m_record->LoadDetail2(QStringLiteral("M1")));
    QVERIFY(m_record->InsertDetail2(QStringLiteral("M1")));
    QVERIFY(m_record->DeleteDetail2(QStringLiteral("M1")));
    QCOMPARE(m_form->grid()->rowCount(), 1);
    QCOMPARE(storedCount(QStringLiteral("M1")), 1);
}

void tst_DetailGrids::nodeToControls_data()
{
    QTest::addColumn<QString>("checkCell");
    QTest::addColumn<bool>("checked");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("0") << "0" << false;
    // An empty cell counts as checked; of these four cells only 0 clears the box.
    QTest::newRow("empty") << "" << true;
}

void tst_DetailGrids::nodeToControls()
{
    QFETCH(QString, checkCell);
    QFETCH(bool, checked);

    TreeList *grid = m_form->grid();
    // Stands before the row under test, so a transfer that took row 0 instead of the focused one
    // would show.
    grid->appendRow(line(QStringLiteral("first")));
    grid->appendRow({{}, {}, QStringLiteral("A-1"), QStringLiteral("3.5"), {}, QStringLiteral("2023-2-5"), checkCell,
                     QStringLiteral("行一\n行二")});
    grid->setFocusedRow(1);
    LineDialog dialog;
    // Starts from the opposite state, so a transfer that leaves the box alone fails.
    dialog.urgent->setChecked(!checked);

    TRecordObject::NodeToControls(&dialog, grid);
    QCOMPARE(dialog.goods->text(), QStringLiteral("A-1"));
    QCOMPARE(dialog.qty->text(), QStringLiteral("3.5"));
    QCOMPARE(dialog.ship->date(), QDate(2023, 2, 5));
    QCOMPARE(dialog.urgent->isChecked(), checked);
    QCOMPARE(dialog.note->toPlainText(), QStringLiteral("行一\n行二"));
}

void tst_DetailGrids::controlsToNode()
{
    TreeList *grid = m_form->grid();
    grid->appendRow(line(QStringLiteral("first")));
    grid->appendRow(line(QStringLiteral("second")));
    grid->setFocusedRow(1);
    LineDialog dialog;
    dialog.goods->setText(QStringLiteral("B-2"));
    dialog.qty->setText(QString());
    dialog.ship->setDate(QDate(2024, 12, 31));
    dialog.note->setPlainText(QStringLiteral("说明"));

    // A checked box is written as -1, although 1 is read as checked too. The second pass proves
    // that clearing the box overwrites the -1.
    for (bool checked : {true, false}) {
        dialog.urgent->setChecked(checked);
        TRecordObject::ControlsToNode(&dialog, grid);
        QCOMPARE(grid->cell(1, QStringLiteral("l_urgent")), checked ? QStringLiteral("-1") : QStringLiteral("0"));
    }
    QCOMPARE(grid->cell(1, QStringLiteral("l_goods")), QStringLiteral("B-2"));
    QCOMPARE(grid->cell(1, QStringLiteral("l_qty")), QString());
    QCOMPARE(grid->cell(1, QStringLiteral("l_ship")), QStringLiteral("2024-12-31"));
    QCOMPARE(grid->cell(1, QStringLiteral("l_note")), QStringLiteral("说明"));
    // Only the focused row is written; the row above keeps its text.
    QCOMPARE(grid->cell(0, QStringLiteral("l_goods")), QStringLiteral("first"));
}

void tst_DetailGrids::nodeTransferNeedsARowAndColumns()
{
    TreeList *grid = m_form->grid();
    LineDialog dialog;
    grid->appendRow(line(QStringLiteral("only")));
    // -1 leaves no row focused, and both directions throw because they have no row to work on.
    grid->setFocusedRow(-1);
    QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, TRecordObject::NodeToControls(&dialog, grid));
    QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, TRecordObject::ControlsToNode(&dialog, grid));

    // A control without a column is refused before any cell is written.
    grid->setFocusedRow(0);
    LineDialog::named(new QLineEdit(QStringLiteral("x"), &dialog), "l_unknown");
    // goods does have a column, so a transfer that wrote cells as it met the controls could put
    // this text into the row. The cell still reading "only" shows that the names are checked
    // first.
    dialog.goods->setText(QStringLiteral("changed"));
    QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, TRecordObject::ControlsToNode(&dialog, grid));
    QCOMPARE(grid->cell(0, QStringLiteral("l_goods")), QStringLiteral("only"));
}

// The whole form from the keyboard: header fields, the date edit, rows
// typed into the grid; then the rows are saved and load back.
void tst_DetailGrids::keyboardDrivenFormSavesItsRows()
{
    // Each key is handled before the next, as from a real keyboard (an
    // editor commits on Enter through the event loop).
    auto type = [](const QString &text) {
        for (const QChar c : text) {
            // The focus widget is asked for anew with each key, because the first key typed into a
            // cell may open an editor that takes the focus. toLatin1() gives 0 for characters
            // outside Latin-1, so this helper cannot type Chinese.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QCoreApplication::processEvents();
        }
    };
    auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    };

    TreeList *grid = m_form->grid();
    // Both rows are made beforehand, since Down on the last row leaves the grid and does not add
    // one.
    grid->appendRow();
    grid->appendRow();
    QVERIFY(showActive());
    m_form->key()->setFocus();

    type(QStringLiteral("M7"));
    press(Qt::Key_Return);
    // The focus is checked at each stop, because the next text goes to whatever widget has it:
    // from the key to the customer, the date and then the grid.
    QCOMPARE(QApplication::focusWidget(), m_form->customer());
    type(QStringLiteral("ACME"));
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_form->date());
    type(QStringLiteral("2024-5-6"));
    press(Qt::Key_Return);
    // Return also completes the date: 2024-5-6 becomes 2024-05-06.
    QCOMPARE(m_form->date()->text(), QStringLiteral("2024-05-06"));
    QCOMPARE(QApplication::focusWidget(), grid);

    // Row 0: goods, Enter on to the quantity; Down to row 1.
    grid->setFocusedRow(0);
    grid->setFocusedColumn(grid->columnByName(QStringLiteral("l_goods")));
    type(QStringLiteral("A-1"));
    press(Qt::Key_Return);
    QCOMPARE(grid->focusedColumn()->name(), QStringLiteral("l_qty"));
    type(QStringLiteral("2.5"));
    press(Qt::Key_Down);
    QCOMPARE(grid->focusedRow(), 1);
    QCOMPARE(grid->cell(0, QStringLiteral("l_qty")), QStringLiteral("2.5"));
    // Return moved one column to the right, but Down keeps the column, so row 1 was entered at
    // l_qty and Left is needed to reach l_goods.
    press(Qt::Key_Left);
    type(QStringLiteral("B-2"));
    press(Qt::Key_Down); // last row: on to the note below the grid
    QCOMPARE(QApplication::focusWidget(), m_form->note());
    QCOMPARE(grid->cell(1, QStringLiteral("l_goods")), QStringLiteral("B-2"));

    QVERIFY(m_record->InsertDetail1(m_form->key()->text()));
    QCOMPARE(storedCount(QStringLiteral("M7")), 2);
    QCOMPARE(stored(QStringLiteral("l_qty"), QStringLiteral("A-1")).toDouble(), 2.5);
    // No quantity was typed for B-2, and its empty cell is stored as 0.
    QCOMPARE(stored(QStringLiteral("l_qty"), QStringLiteral("B-2")).toDouble(), 0.0);

    grid->clear();
    m_record->LoadDetail1(QStringLiteral("M7"));
    QCOMPARE(column(*grid, QStringLiteral("l_goods")).size(), 2);
}

// The tests show real widgets and send them keys, so they need a full QApplication.
QTEST_MAIN(tst_DetailGrids)
#include "tst_detailgrids.moc"
