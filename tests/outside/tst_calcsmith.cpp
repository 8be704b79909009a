#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <TCalcsmithFrm.h>

#include <platform/DialogService.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using Vel::DialogService;

// The formula editor program's window, driven as a clerk would.
class tst_Calcsmith : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void addChecksSyntax_data();
    void addChecksSyntax();
    void editReorderDelete();
    void groupNameIsOnlyData();
    void changeByOthersIsNotOverwritten();

private:
    // The group's formulas as stored, in EOrder order, with their orders.
    QStringList stored(const QString &group);
    void insertRow(const QString &group, const QString &formula, int order);

    static void choose(TCalcsmithFrm &window, const QString &group);
    static void type(TCalcsmithFrm &window, const QString &formula);
    static void click(TCalcsmithFrm &window, const char *button);
    static void select(TCalcsmithFrm &window, int row);
    static QStringList listed(TCalcsmithFrm &window);

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Vel::SqlConnection> m_connection;
};

void tst_Calcsmith::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_db->makeCurrent();
    m_connection = std::make_unique<Vel::SqlConnection>();
    m_connection->setConnectionString(m_db->connectionString());
    m_connection->open();
}

void tst_Calcsmith::init()
{
    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("delete from s_Expression"));
    query.execSql();
    DialogService::reset();
}

QStringList tst_Calcsmith::stored(const QString &group)
{
    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("select EOrder, Expression from s_Expression "
                                "where GroupID = :GroupID order by EOrder"));
    query.paramByName(QStringLiteral("GroupID")).setString(group);
    query.open();
    QStringList rows;
    for (; !query.eof(); query.next())
        rows << query.field(0).asString() + QLatin1Char(' ') + query.field(1).asString();
    return rows;
}

void tst_Calcsmith::insertRow(const QString &group, const QString &formula, int order)
{
    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("insert into s_Expression (GroupID, Expression, EOrder) "
                                "values (:GroupID, :Expression, :EOrder)"));
    query.paramByName(QStringLiteral("GroupID")).setString(group);
    query.paramByName(QStringLiteral("Expression")).setString(formula);
    query.paramByName(QStringLiteral("EOrder")).setInteger(order);
    query.execSql();
}

void tst_Calcsmith::choose(TCalcsmithFrm &window, const QString &group)
{
    auto *combo = window.findChild<QComboBox *>(QStringLiteral("cbGroup"));
    combo->setCurrentText(group);
    emit combo->lineEdit()->editingFinished();
}

void tst_Calcsmith::type(TCalcsmithFrm &window, const QString &formula)
{
    window.findChild<QLineEdit *>(QStringLiteral("edFormula"))->setText(formula);
}

void tst_Calcsmith::click(TCalcsmithFrm &window, const char *button)
{
    auto *b = window.findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(b && b->isEnabled());
    b->click();
}

void tst_Calcsmith::select(TCalcsmithFrm &window, int row)
{
    window.findChild<QListWidget *>(QStringLiteral("lstFormulas"))->setCurrentRow(row);
}

QStringList tst_Calcsmith::listed(TCalcsmithFrm &window)
{
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lstFormulas"));
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void tst_Calcsmith::addChecksSyntax_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("stored");

    QTest::newRow("product") << "mx_amount=mx_price*mx_productqty" << true;
    QTest::newRow("mode and total") << "FORMAT2 TotalAmount=CTOL(mx_amount)" << true;
    QTest::newRow("dangling operator") << "mx_amount=mx_price*" << false;
    QTest::newRow("no target") << "=mx_price*2" << false;
    QTest::newRow("unbalanced") << "mx_amount=(mx_price*2" << false;
    QTest::newRow("empty") << "   " << false;
}

void tst_Calcsmith::addChecksSyntax()
{
    QFETCH(QString, formula);
    QFETCH(bool, stored);
    const QString group = QStringLiteral("外销报价");
    insertRow(group, QStringLiteral("a=b"), 1);

    TCalcsmithFrm window;
    choose(window, group);
    type(window, formula);
    click(window, "btnAdd");

    const QList<DialogService::Shown> shown = DialogService::takeShown();
    if (stored) {
        QVERIFY(shown.isEmpty());
        QCOMPARE(this->stored(group), QStringList({"1 a=b", "2 " + formula}));
        QCOMPARE(listed(window), QStringList({"a=b", formula}));
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, DialogService::Kind::Error);
        QCOMPARE(this->stored(group), QStringList({"1 a=b"}));
    }
}

void tst_Calcsmith::editReorderDelete()
{
    const QString group = QStringLiteral("外销合同");
    TCalcsmithFrm window;
    choose(window, group);
    for (const char *formula : {"a=1", "b=2", "c=3"}) {
        type(window, QLatin1String(formula));
        click(window, "btnAdd");
    }
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 b=2", "3 c=3"}));

    select(window, 1);
    type(window, QStringLiteral("b=2*a"));
    click(window, "btnModify");
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 b=2*a", "3 c=3"}));

    select(window, 1);
    type(window, QStringLiteral("b=2*"));
    click(window, "btnModify");
    QCOMPARE(DialogService::takeShown().size(), 1);
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 b=2*a", "3 c=3"}));

    select(window, 2);
    click(window, "btnUp");
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 c=3", "3 b=2*a"}));
    select(window, 0);
    click(window, "btnDown");
    QCOMPARE(stored(group), QStringList({"1 c=3", "2 a=1", "3 b=2*a"}));

    select(window, 1);
    DialogService::queueButton(QMessageBox::No);
    click(window, "btnDelete");
    QCOMPARE(stored(group).size(), 3);
    DialogService::queueButton(QMessageBox::Yes);
    click(window, "btnDelete");
    QCOMPARE(stored(group), QStringList({"1 c=3", "2 b=2*a"}));
    QCOMPARE(listed(window), QStringList({"c=3", "b=2*a"}));
}

void tst_Calcsmith::groupNameIsOnlyData()
{
    const QString group = QStringLiteral("x' or GroupID <> '");
    insertRow(QStringLiteral("其他"), QStringLiteral("k=1"), 1);

    TCalcsmithFrm window;
    choose(window, group);
    type(window, QStringLiteral("a=1"));
    click(window, "btnAdd");

    QCOMPARE(stored(group), QStringList({"1 a=1"}));
    QCOMPARE(stored(QStringLiteral("其他")), QStringList({"1 k=1"}));
}

void tst_Calcsmith::changeByOthersIsNotOverwritten()
{
    const QString group = QStringLiteral("采购合同");
    insertRow(group, QStringLiteral("a=1"), 1);
    TCalcsmithFrm window;
    choose(window, group);

    insertRow(group, QStringLiteral("z=9"), 2); // another clerk meanwhile
    type(window, QStringLiteral("b=2"));
    click(window, "btnAdd");

    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, DialogService::Kind::Error);
    QCOMPARE(stored(group), QStringList({"1 a=1", "2 z=9"}));
    QCOMPARE(listed(window), QStringList({"a=1", "z=9"}));
}

QTEST_MAIN(tst_Calcsmith)
#include "tst_calcsmith.moc"
