#include "ListWindow.h"

#include <db/builder/DialectWriter.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <views/docketpane/Docketpane.h>
#include <views/docketpane/DocumentListModel.h>
#include <views/docketpane/DocumentState.h>

#include <framework/binding/FormControls.h>
#include <framework/records/IRecordInterFace.h>
#include <trade/buyledger/Buyledger.h>
#include <trade/quotaline/Quotaline.h>
#include <trade/shipscribe/Shipscribe.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/RecordBroadcaster.h>
#include <platform/core/Session.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/MdiWorkspace.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSqlDatabase>
#include <QTableView>
#include <QtTest>

using Vel::DialogService;

namespace {

const QString quoteCaption = QStringLiteral("外销报价管理一览表");
const QString idCaption = QStringLiteral("报价单号");
const QString amountCaption = QStringLiteral("金额合计");
const QString archiveQuestion = QStringLiteral("您确认要归档该条数据吗?");
const QString submitQuestion = QStringLiteral("您确认要送审该条数据吗?");
const QString submitRefused = QStringLiteral("归档或审核通过的记录不能再送审");

// The footer's sum under a column (the window's classes belong to the
// library, so the footer is asked by name).
bool footerPending(const ListWindow &list, int column)
{
    bool pending = false;
    QMetaObject::invokeMethod(list.widget()->findChild<QWidget *>(QStringLiteral("footer")), "isPending",
                              Q_RETURN_ARG(bool, pending), Q_ARG(int, column));
    return pending;
}

QString footerSum(const ListWindow &list, int column)
{
    QString sum;
    QMetaObject::invokeMethod(list.widget()->findChild<QWidget *>(QStringLiteral("footer")), "sum",
                              Q_RETURN_ARG(QString, sum), Q_ARG(int, column));
    return sum;
}

// Each row's document and the colour its cells are drawn in, asked of every
// cell row after row as the view does; a row whose cells differ shows all.
QStringList rowsAsDrawn(const ListWindow &list)
{
    const QAbstractItemModel *model = list.model();
    const int id = list.columnOf(idCaption);
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList colours;
        for (int column = 0; column < model->columnCount(); ++column)
            colours << model->index(row, column).data(Qt::ForegroundRole).value<QColor>().name();
        colours.removeDuplicates();
        rows << model->index(row, id).data().toString() + u' ' + colours.join(u',');
    }
    return rows;
}

QStringList texts(const QList<DialogService::Shown> &shown)
{
    QStringList result;
    for (const DialogService::Shown &s : shown)
        result << s.text;
    return result;
}

} // namespace

class tst_Docketpane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsUnarchivedDocumentsInDictionaryColumns();
    void archiveHidesAndSearchFinds();
    void submit_data();
    void submit();
    void submitReadsTheStoredState();
    void stateWriteKeepsAStateChangedMeanwhile_data();
    void stateWriteKeepsAStateChangedMeanwhile();
    void saveTableOutsideTheCatalogueIsRefused();
    void readOnly_data();
    void readOnly();
    void rowColour_data();
    void rowColour();
    void rowsDrawnInTheirColour();
    void rowColourFollowsItsDocument_data();
    void rowColourFollowsItsDocument();
    void footerSumsTheWholeListingAfterItsRows_data();
    void footerSumsTheWholeListingAfterItsRows();
    void amountsShowTheirPlaces();
    void fastTypingShowsTheLastSearchsSums();
    void listingWinsOverAWaitingSearch();
    void footerMarksSumsPendingUntilTheyCome();
    void recordKinds_data();
    void recordKinds();
    void twoKindsAtOnceAndATableWithoutPlugIn();
    void recordChangedReloadsAndFocuses();
    void layoutSaveKeepsTheColourColumnFirst();
    void closingReleasesTheConnections();
    void windowOpensOneConnection();
    void disabledModuleOpensNoWindow();
    void rightIsReadAtEveryOpen();
    void dictionaryIsReadAgainOnceForgotten();

private:
    std::unique_ptr<ListWindow> open(const QString &table = QStringLiteral("WX_Quote"),
                                     const QString &caption = quoteCaption);
    void addQuote(const QString &id, const QVariant &state, const QVariant &colour = 0, double amount = 1);
    // Lists the document by a quick search on its number and focuses it.
    void focus(ListWindow &list, const QString &id, const QString &caption = idCaption);
    QVariant value(const QString &sql, const QVariantList &params = {});
    void createDocTable();

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<QMdiArea> m_area;
};

void tst_Docketpane::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_Docketpane::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_sql = std::make_unique<SqlFixture>(*m_db);
    // The demo's two quotations have no state; these three have one.
    addQuote(QStringLiteral("BJ-A1"), QStringLiteral("归档"), 0, 100);
    addQuote(QStringLiteral("BJ-S1"), QStringLiteral("送审"), 255, 50);
    addQuote(QStringLiteral("BJ-P1"), QStringLiteral("审核通过"), QVariant(), 7.25);
    DialogService::reset();
    Vel::Session::instance().setUserId(QStringLiteral("admin"));
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1000, 700);
    m_area->show();
    Vel::MdiWorkspace::setArea(m_area.get());
}

void tst_Docketpane::cleanup()
{
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_area.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Vel::Session::instance().clear();
    m_sql.reset();
    m_db.reset();
}

std::unique_ptr<ListWindow> tst_Docketpane::open(const QString &table, const QString &caption)
{
    auto window = std::make_unique<ListWindow>(m_area.get(), [&] { ShowBillView(qApp, table, table, caption); });
    return window->widget() ? std::move(window) : nullptr;
}

void tst_Docketpane::addQuote(const QString &id, const QVariant &state, const QVariant &colour, double amount)
{
    m_sql->exec(QStringLiteral("insert into WX_Quote (B_ID, CustomerID, CustomerName, s_state, viewcolor, TotalAmount)"
                               " values (:i, 'C001', '测试客户', :s, :c, :a)"),
                {id, state, colour, amount});
}

void tst_Docketpane::focus(ListWindow &list, const QString &id, const QString &caption)
{
    list.search(caption, id);
    const int row = list.column(caption).indexOf(id);
    QVERIFY2(row >= 0, qPrintable(id));
    list.grid()->setCurrentIndex(list.model()->index(row, 1));
}

QVariant tst_Docketpane::value(const QString &sql, const QVariantList &params)
{
    return m_sql->value(sql, params);
}

// A document table of the tests' own, listed through its dictionary rows and
// saved through its module row, for which no plug-in has a kind.
void tst_Docketpane::createDocTable()
{
    const DialectWriter writer(m_db->dialect());
    const QString text = writer.columnType(QStringLiteral("text"));
    m_sql->exec(QStringLiteral("create table t_doc (b_id %1 primary key, b_name %1, s_state %1, viewcolor %2, amount %3)")
                    .arg(text, writer.columnType(QStringLiteral("int")), writer.columnType(QStringLiteral("num"))));
    const QString dictionary = QStringLiteral(
        "insert into s_columnlib (col_TableName, col_FieldName, col_Caption, col_width, col_visible, col_position,"
        " col_cansearch, col_searchOrder, col_showsummary) values ('t_doc', :f, :c, 80, -1, :p, :s, :p, :m)");
    m_sql->exec(dictionary, {QStringLiteral("b_id"), QStringLiteral("单号"), 10, -1, 0});
    m_sql->exec(dictionary, {QStringLiteral("b_name"), QStringLiteral("名称"), 11, -1, 0});
    m_sql->exec(dictionary, {QStringLiteral("amount"), QStringLiteral("金额"), 12, 0, -1});
    m_sql->exec(QStringLiteral("insert into s_module (b_id, b_MainTableName, b_MainSaveTableName)"
                               " values ('t_doc', 't_doc', 't_doc')"));
    m_sql->exec(QStringLiteral("insert into t_doc (b_id, b_name, amount) values ('D1', '甲', 2), ('D2', '乙', 3)"));
}

void tst_Docketpane::listsUnarchivedDocumentsInDictionaryColumns()
{
    const auto list = open();
    QVERIFY(list);
    QCOMPARE(list->widget()->windowTitle(), quoteCaption);
    // The hidden colour column comes first, then the dictionary's visible ones.
    QVERIFY(list->grid()->isColumnHidden(0));
    QStringList captions;
    for (int c = 1; c < list->model()->columnCount(); ++c)
        captions << list->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions.size(), value(QStringLiteral("select count(*) from s_columnlib where col_TableName='wx_quote'"
                                                   " and col_visible<>0")).toInt());
    QCOMPARE(captions.first(), idCaption);
    QVERIFY(captions.contains(amountCaption));
    QCOMPARE(list->grid()->horizontalHeader()->sortIndicatorSection(), -1);
    QCOMPARE(list->sortedColumn(idCaption),
             QStringList({"BJ-P1", "BJ-S1", "BJ202611-0001", "BJ202611-0002"}));
    QCOMPARE(list->child<QLabel>("statusText")->text(), QString());
    QCOMPARE(list->child<QLabel>("statusText2")->text(), QString());
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_Docketpane::archiveHidesAndSearchFinds()
{
    const auto list = open();
    list->click("SpeedButton5"); // no focused row: nothing asked
    QVERIFY(DialogService::takeShown().isEmpty());

    const int row = list->column(idCaption).indexOf(QStringLiteral("BJ202611-0002"));
    list->grid()->setCurrentIndex(list->model()->index(row, 1));
    DialogService::queueButton(QMessageBox::No);
    list->click("SpeedButton5");
    QCOMPARE(texts(DialogService::takeShown()), QStringList{archiveQuestion});
    QVERIFY(value(QStringLiteral("select s_state from WX_Quote where B_ID='BJ202611-0002'")).isNull());

    DialogService::queueButton(QMessageBox::Yes);
    list->click("SpeedButton5");
    QCOMPARE(texts(DialogService::takeShown()), QStringList{archiveQuestion});
    QVERIFY(!list->column(idCaption).contains(QStringLiteral("BJ202611-0002")));
    QCOMPARE(value(QStringLiteral("select s_state from WX_Quote where B_ID='BJ202611-0002'")).toString(),
             QStringLiteral("归档"));
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID='BJ202611-0002' and OpType=:t"
                                  " and OpTable='WX_Quote' and UserID='admin' and ModuleID='wx_quote'"),
                   {QStringLiteral("归档")}).toInt(), 1);

    list->search(idCaption, QStringLiteral("0002"));
    QCOMPARE(list->column(idCaption), QStringList{"BJ202611-0002"});
    QCOMPARE(list->column(QStringLiteral("状态")), QStringList{"归档"});
}

void tst_Docketpane::submit_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("answer"); // 0: no question expected
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("state");
    QTest::newRow("no state, yes") << "BJ202611-0001" << int(QMessageBox::Yes) << QStringList{submitQuestion} << "送审";
    QTest::newRow("no state, no") << "BJ202611-0001" << int(QMessageBox::No) << QStringList{submitQuestion} << "";
    QTest::newRow("submitted again") << "BJ-S1" << int(QMessageBox::Yes) << QStringList{submitQuestion} << "送审";
    QTest::newRow("approved") << "BJ-P1" << 0 << QStringList{submitRefused} << "审核通过";
    QTest::newRow("archived, found by a search") << "BJ-A1" << 0 << QStringList{submitRefused} << "归档";
}

void tst_Docketpane::submit()
{
    QFETCH(QString, id);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    QFETCH(QString, state);
    const auto list = open();
    focus(*list, id);
    if (answer)
        DialogService::queueButton(QMessageBox::StandardButton(answer));
    list->click("SpeedButton10");
    QCOMPARE(texts(DialogService::takeShown()), shown);
    QCOMPARE(value(QStringLiteral("select s_state from WX_Quote where B_ID=:i"), {id}).toString(), state);
    const int written = answer == QMessageBox::Yes ? 1 : 0;
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID=:i and OpType=:t"),
                   {id, QStringLiteral("送审")}).toInt(), written);
    if (written) // the list shows the unarchived documents again
        QCOMPARE(list->model()->rowCount(), 4);
}

void tst_Docketpane::submitReadsTheStoredState()
{
    const auto list = open();
    focus(*list, QStringLiteral("BJ202611-0001"));
    m_sql->exec(QStringLiteral("update WX_Quote set s_state=:s where B_ID='BJ202611-0001'"), {QStringLiteral("审核通过")});
    list->click("SpeedButton10");
    QCOMPARE(texts(DialogService::takeShown()), QStringList{submitRefused});
    QCOMPARE(value(QStringLiteral("select s_state from WX_Quote where B_ID='BJ202611-0001'")).toString(),
             QStringLiteral("审核通过"));
}

void tst_Docketpane::stateWriteKeepsAStateChangedMeanwhile_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("state");
    QTest::newRow("no state") << "BJ202611-0001" << true << "送审";
    QTest::newRow("submitted") << "BJ-S1" << true << "送审";
    QTest::newRow("approved meanwhile") << "BJ-P1" << false << "审核通过";
    QTest::newRow("archived meanwhile") << "BJ-A1" << false << "归档";
    QTest::newRow("deleted meanwhile") << "BJ-GONE" << false << "";
}

// What the list read before asking may be stale by the time it writes.
void tst_Docketpane::stateWriteKeepsAStateChangedMeanwhile()
{
    QFETCH(QString, id);
    QFETCH(bool, written);
    QFETCH(QString, state);
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    DocumentState states(&connection, QStringLiteral("wx_quote"));
    QCOMPARE(states.write(id, DocumentState::Submitted, {DocumentState::Archived, DocumentState::Approved}), written);
    QCOMPARE(value(QStringLiteral("select s_state from WX_Quote where B_ID=:i"), {id}).toString(), state);
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log where RecordID=:i"), {id}).toInt(), written ? 1 : 0);
    QVERIFY(!connection.inTransaction());
}

void tst_Docketpane::saveTableOutsideTheCatalogueIsRefused()
{
    createDocTable();
    m_sql->exec(QStringLiteral("update s_module set b_MainSaveTableName=:t where b_id='t_doc'"),
                {QStringLiteral("t_doc set s_state='x'; --")});
    const auto list = open(QStringLiteral("t_doc"), QStringLiteral("单据"));
    list->grid()->setCurrentIndex(list->model()->index(0, 1));
    DialogService::queueButton(QMessageBox::Yes);
    list->click("SpeedButton5");
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().kind, DialogService::Kind::Error);
    QCOMPARE(value(QStringLiteral("select count(*) from t_doc where s_state is not null")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log")).toInt(), 0);
}

void tst_Docketpane::readOnly_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("只读") << "clerk" << "wx_quote" << "只读" << true;
    QTest::newRow("完全") << "clerk" << "wx_quote" << "完全" << false;
    QTest::newRow("no row") << "clerk" << "" << "" << false;
    QTest::newRow("只读 of another module") << "clerk" << "b_customer" << "只读" << false;
    QTest::newRow("no user") << "" << "wx_quote" << "只读" << false;
}

void tst_Docketpane::readOnly()
{
    QFETCH(QString, user);
    QFETCH(QString, module);
    QFETCH(QString, level);
    QFETCH(bool, readOnly);
    if (!module.isEmpty())
        m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                                   " values ('clerk', 1, 'clerk', :m, :l)"),
                    {module, level});
    Vel::Session::instance().setUserId(user);
    const auto list = open();
    QVERIFY(list);
    for (const char *button : {"SpeedButton3", "SpeedButton5", "SpeedButton10"})
        QCOMPARE(list->child<QAbstractButton>(button)->isEnabled(), !readOnly);
    QCOMPARE(list->child<QAction>("MPopDelRecord")->isEnabled(), !readOnly);
    QCOMPARE(list->child<QAbstractButton>("SpeedButton1")->isEnabled(), !readOnly);

    const int row = list->column(idCaption).indexOf(QStringLiteral("BJ202611-0001"));
    list->grid()->setCurrentIndex(list->model()->index(row, 1));
    // Every way to the three commands: the pop-up item even when triggered
    // while disabled, and the buttons' own signal.
    for (int i = 0; i < 4 && !readOnly; ++i)
        DialogService::queueButton(QMessageBox::No);
    list->trigger("MPopDelRecord");
    for (const char *button : {"SpeedButton3", "SpeedButton5", "SpeedButton10"})
        emit list->child<QAbstractButton>(button)->clicked();
    const QStringList shown = texts(DialogService::takeShown());
    if (readOnly)
        QCOMPARE(shown, QStringList());
    else
        QCOMPARE(shown, QStringList({QStringLiteral("您确认要删除该条数据吗?"), QStringLiteral("您确认要删除该条数据吗?"),
                                     archiveQuestion, submitQuestion}));
    QCOMPARE(value(QStringLiteral("select count(*) from WX_Quote where B_ID='BJ202611-0001' and s_state is null")).toInt(), 1);
}

void tst_Docketpane::rowColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("empty is black") << "" << QColor(Qt::black);
    QTest::newRow("red") << "255" << QColor(255, 0, 0);
    QTest::newRow("green") << "65280" << QColor(0, 255, 0);
    QTest::newRow("blue") << "16711680" << QColor(0, 0, 255);
    QTest::newRow("blanks around") << " 255 " << QColor(255, 0, 0);
    QTest::newRow("not a number") << "abc" << QColor(Qt::black);
    QTest::newRow("negative") << "-1" << QColor(Qt::black);
    QTest::newRow("beyond white") << "16777216" << QColor(Qt::black);
}

void tst_Docketpane::rowColour()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(DocumentListModel::rowColor(text), colour);
}

void tst_Docketpane::rowsDrawnInTheirColour()
{
    const auto list = open();
    const QStringList ids = list->column(idCaption);
    const auto colourOf = [&](const char *id, int column) {
        return list->model()->index(ids.indexOf(QLatin1String(id)), column).data(Qt::ForegroundRole).value<QColor>();
    };
    QCOMPARE(colourOf("BJ-S1", 1), QColor(255, 0, 0));
    QCOMPARE(colourOf("BJ-S1", 5), QColor(255, 0, 0));
    QCOMPARE(colourOf("BJ-P1", 1), QColor(Qt::black)); // no colour stored
    QCOMPARE(colourOf("BJ202611-0001", 1), QColor(Qt::black));
}

void tst_Docketpane::rowColourFollowsItsDocument_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("sort") << "sort"
                          << QStringList{"BJ202611-0002 #000000", "BJ202611-0001 #000000", "BJ-S1 #ff0000",
                                         "BJ-P1 #000000"};
    QTest::newRow("search") << "search" << QStringList{"BJ-A1 #000000", "BJ-P1 #000000", "BJ-S1 #ff0000"};
    // The same rows in the same places, in the colours stored meanwhile.
    QTest::newRow("reload") << "reload"
                            << QStringList{"BJ-P1 #00ff00", "BJ-S1 #000000", "BJ202611-0001 #000000",
                                           "BJ202611-0002 #000000"};
}

// Rows changing under colours already drawn are drawn in their own
// documents' colours, never in those of the rows they replace.
void tst_Docketpane::rowColourFollowsItsDocument()
{
    QFETCH(QString, change);
    QFETCH(QStringList, rows);
    const auto list = open();
    QCOMPARE(rowsAsDrawn(*list), QStringList({"BJ-P1 #000000", "BJ-S1 #ff0000", "BJ202611-0001 #000000",
                                              "BJ202611-0002 #000000"}));
    list->model()->index(0, 1).data(Qt::ForegroundRole); // the top row repainted last
    if (change == QLatin1String("sort")) {
        list->grid()->sortByColumn(list->columnOf(idCaption), Qt::DescendingOrder);
    } else if (change == QLatin1String("search")) {
        list->search(idCaption, QStringLiteral("BJ-"));
    } else {
        const QString recolour = QStringLiteral("update WX_Quote set viewcolor=:c where B_ID=:i");
        m_sql->exec(recolour, {65280, QStringLiteral("BJ-P1")});
        m_sql->exec(recolour, {0, QStringLiteral("BJ-S1")});
        Vel::RecordBroadcaster::instance().broadcast(QStringLiteral("BJ-P1"));
    }
    QCOMPARE(rowsAsDrawn(*list), rows);
}

void tst_Docketpane::footerSumsTheWholeListingAfterItsRows_data()
{
    QTest::addColumn<int>("more"); // unarchived quotations of 1.5 that the search below leaves out
    QTest::addColumn<QString>("sum");
    QTest::newRow("one page") << 0 << "38496.05";
    QTest::newRow("beyond the first page") << 600 << "39396.05";
}

// The archived quotation's 100 is left out of the list's sums (a search
// finds it), and the rows not read yet count. The sums follow the rows:
// until they come the footer shows none, never those of the listing before.
void tst_Docketpane::footerSumsTheWholeListingAfterItsRows()
{
    QFETCH(int, more);
    QFETCH(QString, sum);
    for (int i = 0; i < more; ++i)
        addQuote(QStringLiteral("BJ2026-M%1").arg(i, 4, 10, QLatin1Char('0')), QVariant(), 0, 1.5);
    const auto list = open();
    const int amount = list->columnOf(amountCaption);
    const int customer = list->columnOf(QStringLiteral("客户名称"));
    QVERIFY(amount > 0 && customer > 0);
    QCOMPARE(footerSum(*list, amount), QString());
    QTRY_COMPARE(footerSum(*list, amount), sum);
    const double unarchived = value(QStringLiteral("select sum(TotalAmount) from WX_Quote where s_state is null or"
                                                   " s_state<>:s"), {QStringLiteral("归档")}).toDouble();
    QCOMPARE(footerSum(*list, amount).toDouble(), unarchived);
    QCOMPARE(footerSum(*list, customer), QString());

    list->search(idCaption, QStringLiteral("BJ-"));
    QCOMPARE(footerSum(*list, amount), QString());
    QTRY_COMPARE(footerSum(*list, amount), QStringLiteral("157.25"));
    list->search(idCaption, QStringLiteral("nothing"));
    QTRY_COMPARE(footerSum(*list, amount), QStringLiteral("0.00"));
}

// An amount shows the places the dictionary gives its column, as the
// document's form shows it: in its cell and in the footer's sum.
void tst_Docketpane::amountsShowTheirPlaces()
{
    const auto list = open();
    list->search(idCaption, QStringLiteral("BJ-S1"));
    QCOMPARE(list->column(amountCaption), QStringList{QStringLiteral("50.00")});
    QTRY_COMPARE(footerSum(*list, list->columnOf(amountCaption)), QStringLiteral("50.00"));
}

// Keys typed quickly list once, after the last; the rows and sums shown at
// the end are the last text's, the sums of a listing before it never.
void tst_Docketpane::fastTypingShowsTheLastSearchsSums()
{
    const auto list = open();
    const int amount = list->columnOf(amountCaption);
    list->child<QComboBox>("ComboBox1")->setCurrentText(idCaption);
    auto *edit = list->child<QLineEdit>("Edit1");
    for (const QString &text : {QStringLiteral("B"), QStringLiteral("BJ"), QStringLiteral("BJ-"), QStringLiteral("BJ-S")}) {
        edit->setText(text);
        QTest::qWait(20);
    }
    QTRY_COMPARE(footerSum(*list, amount), QStringLiteral("50.00"));
    const QStringList ids = list->column(idCaption);
    QVERIFY(!ids.isEmpty());
    for (const QString &id : ids)
        QVERIFY2(id.contains(QStringLiteral("BJ-S"), Qt::CaseInsensitive), qPrintable(id));
    QTest::qWait(300);
    QCOMPARE(footerSum(*list, amount), QStringLiteral("50.00"));
    QCOMPARE(list->column(idCaption), ids);
}

// A listing asked for while a search waits for the keys to pause stays.
void tst_Docketpane::listingWinsOverAWaitingSearch()
{
    const auto list = open();
    const QStringList all = list->column(idCaption);
    list->child<QComboBox>("ComboBox1")->setCurrentText(idCaption);
    list->child<QLineEdit>("Edit1")->setText(QStringLiteral("BJ-S"));
    Vel::RecordBroadcaster::instance().broadcast(QStringLiteral("BJ-P1"));
    QTest::qWait(300);
    QCOMPARE(list->column(idCaption), all);
    QCOMPARE(list->child<QLineEdit>("Edit1")->text(), QString());
}

void tst_Docketpane::recordKinds_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("saveTable");
    QTest::addColumn<QString>("caption");
    QTest::newRow("quotations") << "WX_Quote" << "WX_Quote" << quoteCaption;
    QTest::newRow("sales contracts") << "WX_SalesConfirm" << "WX_SalesConfirm" << "外销合同管理一览表";
    QTest::newRow("samples") << "v_wx_samplemain" << "WX_Sample" << "样品一览表";
    QTest::newRow("purchase contracts") << "CG_Stock" << "CG_Stock" << "采购合同一览表";
    QTest::newRow("shipping documents") << "doc_document" << "doc_document" << "单证管理一览表";
}

// New, open and delete reach the kind's form and delete through the plug-in
// the list chooses by its table.
void tst_Docketpane::recordKinds()
{
    QFETCH(QString, table);
    QFETCH(QString, saveTable);
    QFETCH(QString, caption);
    {
        Vel::SqlConnection connection;
        connection.setConnectionString(m_db->connectionString());
        connection.open();
        if (!connection.hasTable(table) || !connection.hasTable(saveTable))
            QSKIP("the kind's tables are not in the database yet");
    }
    const QString name = table.toUpper();
    std::unique_ptr<IRecordInterFace> factory(name == QLatin1String("CG_STOCK")       ? CreateCGObj(qApp, nullptr)
                                              : name == QLatin1String("DOC_DOCUMENT") ? CreateDocobj(qApp, nullptr)
                                                                                      : CreateWXObj(qApp, nullptr));
    if (!factory->CreateRecordObject(table))
        QSKIP("the plug-in has no record kind for the table yet");
    factory.reset();

    m_sql->exec(QStringLiteral("insert into %1 (b_id) values ('ZZ-KIND-1')").arg(saveTable));
    const auto list = open(table, caption);
    QVERIFY(list);
    const QString idColumn = list->model()->headerData(1, Qt::Horizontal).toString();
    focus(*list, QStringLiteral("ZZ-KIND-1"), idColumn);

    QString opened;
    DialogService::queueDialog([&opened](QDialog *form) {
        if (auto *key = qobject_cast<QLineEdit *>(FormControls(form).find(QStringLiteral("b_id"))))
            opened = key->text();
        form->reject();
    });
    emit list->grid()->doubleClicked(list->grid()->currentIndex());
    QCOMPARE(opened, QStringLiteral("ZZ-KIND-1"));

    QString fresh;
    DialogService::queueDialog([&fresh](QDialog *form) {
        if (auto *key = qobject_cast<QLineEdit *>(FormControls(form).find(QStringLiteral("b_id"))))
            fresh = key->text();
        form->reject();
    });
    list->click("SpeedButton1");
    QVERIFY2(!fresh.isEmpty() && fresh != QStringLiteral("22"), qPrintable(fresh));
    DialogService::takeShown();

    focus(*list, QStringLiteral("ZZ-KIND-1"), idColumn);
    DialogService::queueButton(QMessageBox::Yes);
    list->click("SpeedButton3");
    QCOMPARE(texts(DialogService::takeShown()).last(), QStringLiteral("删除成功!"));
    QCOMPARE(value(QStringLiteral("select count(*) from %1 where b_id='ZZ-KIND-1'").arg(saveTable)).toInt(), 0);
    QVERIFY(!list->column(idColumn).contains(QStringLiteral("ZZ-KIND-1")));
}

void tst_Docketpane::twoKindsAtOnceAndATableWithoutPlugIn()
{
    createDocTable();
    const auto quotes = open();
    const auto docs = open(QStringLiteral("t_doc"), QStringLiteral("单据"));
    QVERIFY(quotes && docs);
    QCOMPARE(docs->sortedColumn(QStringLiteral("单号")), QStringList({"D1", "D2"}));
    QTRY_COMPARE(footerSum(*docs, 3), QStringLiteral("5"));

    // No plug-in lists t_doc: new, open and delete do nothing.
    docs->grid()->setCurrentIndex(docs->model()->index(0, 1));
    docs->click("SpeedButton1");
    docs->click("SpeedButton2");
    QVERIFY(DialogService::takeShown().isEmpty());
    DialogService::queueButton(QMessageBox::Yes);
    docs->click("SpeedButton3");
    QCOMPARE(texts(DialogService::takeShown()), QStringList{"您确认要删除该条数据吗?"});
    QCOMPARE(value(QStringLiteral("select count(*) from t_doc")).toInt(), 2);

    // Archive works on any table the registry names.
    docs->grid()->setCurrentIndex(docs->model()->index(0, 1));
    DialogService::queueButton(QMessageBox::Yes);
    docs->click("SpeedButton5");
    QCOMPARE(docs->column(QStringLiteral("单号")).size(), 1);
    QCOMPARE(quotes->model()->rowCount(), 4);
    QVERIFY(docs->close());
    quotes->search(idCaption, QStringLiteral("BJ-A"));
    QCOMPARE(quotes->column(idCaption), QStringList{"BJ-A1"});
    QCOMPARE(texts(DialogService::takeShown()), QStringList{archiveQuestion});
}

void tst_Docketpane::recordChangedReloadsAndFocuses()
{
    const auto list = open();
    list->search(idCaption, QStringLiteral("BJ-A"));
    addQuote(QStringLiteral("BJ-N1"), QVariant());
    Vel::RecordBroadcaster::instance().broadcast(QStringLiteral("bj-n1"));
    QCOMPARE(list->model()->rowCount(), 5);
    QCOMPARE(list->currentId(idCaption), QStringLiteral("BJ-N1"));
    // The whole list is shown again, so the search box says nothing.
    QCOMPARE(list->child<QLineEdit>("Edit1")->text(), QString());
    // A search after the reload lists what it says.
    list->search(idCaption, QStringLiteral("BJ-N"));
    QCOMPARE(list->column(idCaption), QStringList{QStringLiteral("BJ-N1")});
}

// The sums are worked out beside the window: until they come, the summed
// column's footer says they are on the way, and only that column's.
void tst_Docketpane::footerMarksSumsPendingUntilTheyCome()
{
    const auto list = open();
    const int amount = list->columnOf(amountCaption);
    const int customer = list->columnOf(QStringLiteral("客户名称"));
    QVERIFY(footerPending(*list, amount));
    QVERIFY(!footerPending(*list, customer));
    QTRY_COMPARE(footerSum(*list, amount), QStringLiteral("38496.05"));
    QVERIFY(!footerPending(*list, amount));
    list->search(idCaption, QStringLiteral("BJ-"));
    QVERIFY(footerPending(*list, amount));
    QTRY_VERIFY(!footerPending(*list, amount));
    QCOMPARE(footerSum(*list, amount), QStringLiteral("157.25"));
}

void tst_Docketpane::layoutSaveKeepsTheColourColumnFirst()
{
    {
        const auto list = open();
        list->grid()->horizontalHeader()->moveSection(2, 1); // 客户编号 before 报价单号
        list->trigger("N1");
        QCOMPARE(texts(DialogService::takeShown()), QStringList{"设定成功!"});
    }
    const auto position = [this](const char *field) {
        return value(QStringLiteral("select col_position from s_columnlib where col_TableName='wx_quote'"
                                    " and col_FieldName=:f"), {QString::fromLatin1(field)}).toInt();
    };
    QCOMPARE(position("viewcolor"), 10);
    QCOMPARE(position("CustomerID"), 11);
    QCOMPARE(position("B_ID"), 12);
    QCOMPARE(value(QStringLiteral("select col_visible from s_columnlib where col_TableName='wx_quote'"
                                  " and col_FieldName='viewcolor'")).toInt(), 0);
    const auto list = open();
    QVERIFY(list->grid()->isColumnHidden(0));
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("客户编号"));
}

void tst_Docketpane::closingReleasesTheConnections()
{
    const bool server = m_db->dialect() == Vel::SqlDialect::PostgreSQL;
    // Without sessions kept for reuse, what the window leaves behind shows.
    Vel::SqlConnection::closeIdleSessions();
    const int before = int(QSqlDatabase::connectionNames().size());
    const int serverBefore = server ? m_sql->settledServerConnections() : 0;
    auto list = open();
    focus(*list, QStringLiteral("BJ202611-0001"));
    DialogService::queueDialog([](QDialog *form) { form->reject(); });
    list->click("SpeedButton2"); // the plug-in's factory holds a connection too
    DialogService::takeShown();
    QVERIFY(list->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Vel::SqlConnection::closeIdleSessions();
    QCOMPARE(int(QSqlDatabase::connectionNames().size()), before);
    // The server ends a session a moment after its client left.
    if (server)
        QTRY_COMPARE_WITH_TIMEOUT(m_sql->otherServerConnections(), serverBefore, 10000);
}

// The right is asked on the connection the window then keeps: on a server
// each open costs a round trip.
void tst_Docketpane::windowOpensOneConnection()
{
    std::unique_ptr<ListWindow> list;
    QCOMPARE(ListWindow::connectionsMadeBy(m_db->connectionString(), [&] { list = open(); }), 1u);
    QVERIFY(list);
}

void tst_Docketpane::disabledModuleOpensNoWindow()
{
    m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                               " values ('clerk', 1, 'clerk', 'wx_quote', :level)"),
                {QStringLiteral("禁用")});
    Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    QVERIFY(!open());
    QCOMPARE(m_area->subWindowList().size(), 0);
    const QStringList shown = texts(DialogService::takeShown());
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("权限")), qPrintable(shown.first()));
}

// Windows opened one after another on the same connection kept for reuse:
// each reads the user's right as it opens.
void tst_Docketpane::rightIsReadAtEveryOpen()
{
    Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    const auto deleteOffered = [this] {
        const auto list = open();
        return list ? list->child<QAbstractButton>("SpeedButton3")->isEnabled() : false;
    };
    QVERIFY(deleteOffered());
    m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                               " values ('clerk', 1, 'clerk', 'wx_quote', :level)"),
                {QStringLiteral("只读")});
    QVERIFY(!deleteOffered());
    m_sql->exec(QStringLiteral("update b_user_qx set qx_level=:level where userid='clerk'"), {QStringLiteral("禁用")});
    QVERIFY(!open());
    QCOMPARE(DialogService::takeShown().size(), 1);
    m_sql->exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));
    QVERIFY(deleteOffered());
}

// The columns and search fields are read once for the process; a change of
// the dictionary shows in the next window once the catalogue is forgotten,
// as the dictionary tools and a saved layout do.
void tst_Docketpane::dictionaryIsReadAgainOnceForgotten()
{
    const auto captions = [this] {
        const auto list = open();
        QStringList shown;
        for (int c = 1; c < list->model()->columnCount(); ++c)
            shown << list->model()->headerData(c, Qt::Horizontal).toString();
        const auto *search = list->child<QComboBox>("ComboBox1");
        for (int i = 0; i < search->count(); ++i)
            shown << u'?' + search->itemText(i);
        return shown;
    };
    const QStringList before = captions();
    QVERIFY(before.contains(idCaption));
    QVERIFY(before.contains(u'?' + idCaption));
    m_sql->exec(QStringLiteral("update s_columnlib set col_Caption='单号' where col_TableName='wx_quote'"
                               " and col_FieldName='B_ID'"));
    QCOMPARE(captions(), before);
    Vel::SqlConnection::forgetCatalogue();
    QStringList after = before;
    after.replaceInStrings(QRegularExpression(QStringLiteral("^(\\??)") + idCaption + u'$'), QStringLiteral("\\1单号"));
    QCOMPARE(captions(), after);
}

QTEST_MAIN(tst_Docketpane)
#include "tst_docketpane.moc"
