/*
 * Drives the modal column settings dialog behind settableview() and checks what it shows, returns
 * and writes to s_selectcolumnlib. A test queues a callback with DialogService first, because
 * settableview() returns after the dialog has closed; the callback then plays the user on the open
 * dialog and hands its findings to locals of the test. init() rewrites the two rows of view v
 * before each test and data row, so an edit cannot leak into the next one, and stored() reads them
 * back as one string to compare.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <selection/gridcaster/Gridcaster.h>

#include <platform/windows/DialogService.h>

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using Vel::DialogService;

namespace {

QTableWidget *tableOf(QDialog *dialog)
{
    return dialog->findChild<QTableWidget *>(QStringLiteral("dxDBGrid1"));
}

// click() runs the button's handlers before it returns, so a caller may check right afterwards
// whether the dialog closed.
void press(QDialog *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
}

} // namespace

class tst_Gridcaster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsTheViewsColumnsInOrder();
    void edits_data();
    void edits();
    void emptyViewConfirms();

private:
    QString stored() const;

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
};

void tst_Gridcaster::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_sql = std::make_unique<SqlFixture>(*m_db);
}

void tst_Gridcaster::init()
{
    m_db->makeCurrent();
    DialogService::reset();
    m_sql->exec(QStringLiteral("delete from s_selectcolumnlib where selectid='v'"));
    const QString column = QStringLiteral("insert into s_selectcolumnlib (selectid, col_field, col_caption, col_width,"
                                          " col_visible, col_position) values ('v', :f, :c, :w, :s, :p)");
    // The row with position 11 goes in ahead of the one with 10, so a dialog that merely kept
    // insertion order would fail the order test.
    m_sql->exec(column, {QStringLiteral("b_name"), QStringLiteral("名称"), 150, -1, 11});
    m_sql->exec(column, {QStringLiteral("b_id"), QStringLiteral("编号"), 60, -1, 10});
}

// caption|width|visible|position of each row, in position order.
QString tst_Gridcaster::stored() const
{
    QStringList rows;
    // The order is fixed by field, so b_id stays first in the result even after its position
    // becomes 20.
    for (const char *field : {"b_id", "b_name"}) {
        QStringList parts;
        for (const char *column : {"col_caption", "col_width", "col_visible", "col_position"}) {
            parts << m_sql->value(QStringLiteral("select %1 from s_selectcolumnlib where selectid='v' and col_field=:f")
                                      .arg(QLatin1String(column)),
                                  {QLatin1String(field)})
                         .toString();
        }
        rows << parts.join(u'|');
    }
    return rows.join(u';');
}

void tst_Gridcaster::showsTheViewsColumnsInOrder()
{
    QStringList fields;
    // Both flags start at the value the test rejects, so it fails if the callback does not run.
    bool fieldEditable = true;
    bool selectIdHidden = false;
    DialogService::queueDialog([&](QDialog *dialog) {
        QTableWidget *table = tableOf(dialog);
        for (int row = 0; row < table->rowCount(); ++row)
            fields << table->item(row, 1)->text();
        fieldEditable = table->item(0, 1)->flags().testFlag(Qt::ItemIsEditable);
        selectIdHidden = table->isColumnHidden(0);
        press(dialog, "Button2");
    });
    QVERIFY(!settableview(QStringLiteral("v")));
    QCOMPARE(fields, (QStringList{QStringLiteral("b_id"), QStringLiteral("b_name")}));
    QVERIFY(!fieldEditable);
    QVERIFY(selectIdHidden);
    QCOMPARE(DialogService::takeShown().first().title, QStringLiteral("显示字段自定义"));
}

void tst_Gridcaster::edits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("after");
    const QString unchanged = QStringLiteral("编号|60|-1|10;名称|150|-1|11");
    QTest::newRow("cancel keeps the table") << 2 << "代码" << "Button2" << false << unchanged;
    QTest::newRow("confirm stores a caption") << 2 << "代码" << "Button1" << true
                                              << "代码|60|-1|10;名称|150|-1|11";
    QTest::newRow("confirm stores a width") << 3 << "90" << "Button1" << true << "编号|90|-1|10;名称|150|-1|11";
    QTest::newRow("confirm stores a position") << 5 << "20" << "Button1" << true << "编号|60|-1|20;名称|150|-1|11";
    // Column 4 is a check box and its text is ignored: a ticked row is stored as -1, an unticked
    // one as 0.
    QTest::newRow("hidden") << 4 << "" << "Button1" << true << "编号|60|0|10;名称|150|-1|11";
    QTest::newRow("letters in a width are refused") << 3 << "wide" << "Button1" << false << unchanged;
    QTest::newRow("negative position is refused") << 5 << "-1" << "Button1" << false << unchanged;
}

void tst_Gridcaster::edits()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(bool, result);
    QFETCH(QString, after);
    bool open = false;
    DialogService::queueDialog([&](QDialog *dialog) {
        QTableWidgetItem *item = tableOf(dialog)->item(0, column);
        if (column == 4)
            item->setCheckState(Qt::Unchecked);
        else
            item->setText(text);
        press(dialog, qPrintable(button));
        // A refused edit leaves the dialog open. It must then be rejected here, or settableview()
        // would not return.
        open = dialog->isVisible();
        if (open)
            dialog->reject();
    });
    // The two refused inputs raise a warning box while the dialog is open, so its answer is queued
    // as the second step.
    if (text == QLatin1String("wide") || text == QLatin1String("-1"))
        DialogService::queueButton(QMessageBox::Ok);
    QCOMPARE(settableview(QStringLiteral("v")), result);
    QCOMPARE(stored(), after);
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    if (!result && button == QLatin1String("Button1")) {
        QVERIFY(open);
        // The warning is recorded ahead of the dialog it came from, hence first().
        QCOMPARE(shown.first().kind, DialogService::Kind::Warning);
        QVERIFY(shown.first().text.contains(text));
    }
}

void tst_Gridcaster::emptyViewConfirms()
{
    DialogService::queueDialog([](QDialog *dialog) {
        // With no rows there is nothing to refuse or store, and confirming still returns true.
        QCOMPARE(tableOf(dialog)->rowCount(), 0);
        press(dialog, "Button1");
    });
    QVERIFY(settableview(QStringLiteral("nothing")));
}

QTEST_MAIN(tst_Gridcaster)
#include "tst_gridcaster.moc"
