/*
 * Checks which module SelectionModule reports for a selection view, against a test database that
 * is set up once for the whole class. One data-driven test asks for ids the database is expected
 * to hold already. Another stores each statement under the single id t_view and asks for that id,
 * so the expected module follows from the SQL text alone. The last test covers the layout lookup,
 * which has an answer even where a view has no module.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/rights/RightsGate.h>
#include <framework/rights/SelectionModule.h>

#include <platform/connection/SqlConnection.h>

#include <QtTest>

// The module a selection view lists, as the rights see it: read from the
// view's statement through the module registry and the database's views.
class tst_SelectionModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void deliveredViews_data();
    void deliveredViews();
    void statements_data();
    void statements();
    void layoutOfAViewWithoutModuleIsTheDictionarys();

private:
    // Members are destroyed in reverse order, so the connection and the fixture go before the
    // database they use, and the isolation goes last.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<Vel::SqlConnection> m_connection;
};

void tst_SelectionModule::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    // m_db has to be filled here, because the lines below dereference it.
    VELMORA_TEST_DATABASE(m_db);
    m_sql = std::make_unique<SqlFixture>(*m_db);
    m_connection = std::make_unique<Vel::SqlConnection>();
    m_connection->setConnectionString(m_db->connectionString());
    m_connection->open();
}

void tst_SelectionModule::deliveredViews_data()
{
    QTest::addColumn<QString>("selectId");
    QTest::addColumn<QString>("module");
    QTest::newRow("customers") << "cust_wxht" << "b_customer";
    QTest::newRow("products, through v_materiel") << "wl_quote" << "b_materiel";
    QTest::newRow("sample goods") << "sp_sample" << "b_materiel";
    QTest::newRow("suppliers") << "supply_cght" << "b_supply";
    QTest::newRow("forwarders") << "forward_cy" << "b_othercompany";
    QTest::newRow("quotation lines, through v_wx_quotesub") << "quote_wxht" << "wx_quote";
    QTest::newRow("contract lines, by their header") << "wxht_cght" << "wx_salesconfirm";
    QTest::newRow("common values belong to none") << "selectother" << "";
    // An unknown id gives an empty module rather than an error, the same answer as for a view that
    // belongs to none.
    QTest::newRow("an id without a view") << "no_such_view" << "";
}

void tst_SelectionModule::deliveredViews()
{
    QFETCH(QString, selectId);
    QFETCH(QString, module);
    QCOMPARE(SelectionModule::of(*m_connection, selectId), module);
}

void tst_SelectionModule::statements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("module");
    QTest::newRow("a table no module lists") << "select b_id from s_columnlib where 1=1" << "";
    // The statement spells the tables in mixed case, while the module is expected in lower case.
    QTest::newRow("the first known table of a join")
        << "select s.father from WX_QuoteSub s left join WX_Quote q on q.B_ID=s.father where 1=1" << "wx_quote";
    // s_columnlib has no module, as the first row shows, so the search must pass over it and go on
    // to the second table in the list.
    QTest::newRow("a FROM list") << "select a.b_id from s_columnlib a, b_supply b where 1=1" << "b_supply";
    // The schema in front of the name depends on the backend, public or main. Neither it nor the
    // quotes may reach the result.
    QTest::newRow("a quoted, qualified name")
        << (TestDatabase::backend() == Vel::SqlDialect::PostgreSQL ? "select * from public.\"b_customer\" where 1=1"
                                                                    : "select * from main.\"b_customer\" where 1=1")
        << "b_customer";
    QTest::newRow("a table in a subquery") << "select * from (select b_id from b_materiel) m where 1=1" << "b_materiel";
    // The only real table here is s_columnlib. A search that also looked inside string literals
    // would answer b_customer instead of nothing.
    QTest::newRow("a table named in text is no table")
        << "select 'from b_customer' as t from s_columnlib where 1=1" << "";
    QTest::newRow("the save table of samples") << "select * from WX_Sample where 1=1" << "v_wx_samplemain";
}

void tst_SelectionModule::statements()
{
    QFETCH(QString, sql);
    QFETCH(QString, module);
    // Rows share one database and one id, so the statement left by the row before has to go first.
    m_sql->exec(QStringLiteral("delete from s_selectsql where selectid='t_view'"));
    // The statement is bound as a parameter because it may hold quotes itself, as the row with a
    // table named in text does.
    m_sql->exec(QStringLiteral("insert into s_selectsql (selectid, selectsql) values ('t_view', :s)"), {sql});
    QCOMPARE(SelectionModule::of(*m_connection, QStringLiteral("t_view")), module);
}

void tst_SelectionModule::layoutOfAViewWithoutModuleIsTheDictionarys()
{
    // For this view of() gives an empty string, as deliveredViews expects, and ofLayout() puts the
    // column dictionary in its place.
    QCOMPARE(SelectionModule::ofLayout(*m_connection, QStringLiteral("selectother")), RightsGate::columnDictionary);
    QCOMPARE(SelectionModule::ofLayout(*m_connection, QStringLiteral("cust_quote")), QStringLiteral("b_customer"));
}

QTEST_MAIN(tst_SelectionModule)
#include "tst_selectionmodule.moc"
