/*
 * Builds databases from the schema source and checks them on SQLite or PostgreSQL, whichever the
 * test database uses. initTestCase creates one demo database and loads the source; tests that only
 * read, or that tidy up their own rows, open a new connection to that shared database. Tests that
 * drop tables, rebuild or make a build fail create a database of their own, so the demo accounts
 * stay intact for the others. Search is checked both by its results and by the condition or plan
 * chosen for it.
 */
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <db/builder/DatabaseBuilder.h>
#include <db/builder/DatabaseChecker.h>
#include <db/builder/DialectWriter.h>

#include <framework/data/TextMatch.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/VelmoraError.h>
#include <platform/sql/SqlQuery.h>

#include <QtTest>

class tst_DatabaseBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtDatabaseMatchesTheSource();
    void everyAbstractTypeMapsToItsFieldType();
    void firstAdministratorHasNoPassword();
    void demoAccountsHaveOneRightPerModule_data();
    void demoAccountsHaveOneRightPerModule();
    void textColumnsCompareWithoutCase();
    void quickSearchGoesThroughItsIndex();
    void searchIndexKeepsInStep_data();
    void searchIndexKeepsInStep();
    void broadSearchScansTheRows();
    void refusesADatabaseThatHoldsTables();
    void replaceRebuildsFromScratch();
    void checkReportsMissingTablesAndColumns();
    void failedBuildLeavesNothing();

private:
    std::unique_ptr<Vel::SqlConnection> connect(const QString &connectionString);

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    // Loaded once and handed to the checker and the builder. Expected tables, columns and types
    // are taken from it, so a schema change needs no second list here.
    SchemaSource m_source;
};

void tst_DatabaseBuilder::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    // The demo data bring the accounts wang, zhang, li and zhao that the rights test looks up.
    VELMORA_TEST_DATABASE(m_db, {.demo = true});
    m_source = SchemaSource::load();
    // Guards the later loops, which would pass without comparing anything if the source held no
    // statements.
    QVERIFY(m_source.table(QStringLiteral("s_columnlib")));
}

// Returns an open connection owned by the caller. Queries take a bare pointer to it, so callers
// declare them after the connection and they are destroyed before it. The name hides
// QObject::connect inside this class.
std::unique_ptr<Vel::SqlConnection> tst_DatabaseBuilder::connect(const QString &connectionString)
{
    auto c = std::make_unique<Vel::SqlConnection>();
    c->setConnectionString(connectionString);
    c->open();
    return c;
}

void tst_DatabaseBuilder::builtDatabaseMatchesTheSource()
{
    auto c = connect(m_db->connectionString());
    const QStringList problems = DatabaseChecker(m_source).check(*c);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));

    // Same tables, columns and column order as the source, whatever the backend.
    for (const SchemaSource::Statement &st : m_source.statements()) {
        if (st.kind != SchemaSource::Statement::Kind::Table)
            continue;
        const QList<Vel::ColumnInfo> actual = c->tableColumns(st.name);
        // The sizes must agree first, because the loop uses one index for both lists.
        QCOMPARE(actual.size(), st.columns.size());
        for (int i = 0; i < actual.size(); ++i) {
            // Letter case is ignored since PostgreSQL folds unquoted names to lower case: a column
            // written B_ID comes back as b_id.
            QCOMPARE(actual.at(i).name.toLower(), st.columns.at(i).name.toLower());
            QCOMPARE(actual.at(i).type, DialectWriter::expectedType(st.columns.at(i).type));
        }
    }
}

// Creates one table with a column for each abstract type, named "c_" plus the type, and compares
// what the backend reports with the expected field type. A type added to abstractTypes() is
// covered without a change here.
void tst_DatabaseBuilder::everyAbstractTypeMapsToItsFieldType()
{
    auto c = connect(m_db->connectionString());
    const DialectWriter writer(c->dialect());
    QStringList columns;
    const QStringList types = SchemaSource::abstractTypes();
    for (const QString &t : types)
        columns << QStringLiteral("c_%1 %2").arg(t, writer.columnType(t));
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("create table t_types (%1)").arg(columns.join(u',')));
    q.execSql();
    const QList<Vel::ColumnInfo> actual = c->tableColumns(QStringLiteral("t_types"));
    QCOMPARE(actual.size(), types.size());
    for (int i = 0; i < types.size(); ++i)
        QCOMPARE(actual.at(i).type, DialectWriter::expectedType(types.at(i)));
}

void tst_DatabaseBuilder::firstAdministratorHasNoPassword()
{
    auto c = connect(m_db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("select b_id, b_password from b_user where b_id=:id"));
    // Asked for as "ADMIN" while "admin" is stored, so finding the row also shows that the id
    // compares without case.
    q.paramByName(QStringLiteral("id")).setString(QStringLiteral("ADMIN"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("b_id")).asString(), QStringLiteral("admin"));
    QVERIFY(q.fieldByName(QStringLiteral("b_password")).asString().isEmpty());
    // Listed in the user list under the delivered category.
    q.setSql(QStringLiteral("select c.mc_a from b_user u join b_user_bmfl c on c.b_id=u.b_cateid where u.b_id=:id"));
    q.paramByName(QStringLiteral("id")).setString(QStringLiteral("admin"));
    q.open();
    // The inner join gives a row only when the account's category exists in b_user_bmfl, so a
    // missing category fails here too.
    QCOMPARE(q.field(0).asString(), QStringLiteral("管理员"));
}

void tst_DatabaseBuilder::demoAccountsHaveOneRightPerModule_data()
{
    // Expected levels of the customers, of the system management and of
    // every other module; empty: anything but "禁用".
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("customers");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("others");
    const QString full = QStringLiteral("完全");
    const QString readOnly = QStringLiteral("只读");
    const QString disabled = QStringLiteral("禁用");
    QTest::newRow("wang, full rights") << "wang" << full << full << full;
    QTest::newRow("zhang, no system management") << "zhang" << QString() << disabled << QString();
    QTest::newRow("li, read-only everywhere") << "li" << readOnly << readOnly << readOnly;
    QTest::newRow("zhao, customers disabled") << "zhao" << disabled << disabled << QString();
}

// A module without a row counts as "完全": every demo account has one row
// for every registered module, so none is open by omission.
void tst_DatabaseBuilder::demoAccountsHaveOneRightPerModule()
{
    QFETCH(QString, account);
    QFETCH(QString, customers);
    QFETCH(QString, system);
    QFETCH(QString, others);
    auto c = connect(m_db->connectionString());
    Vel::SqlQuery q(c.get());
    // The left join keeps modules the account has no row for; count(q.moduleid) skips nulls and
    // gives 0 for them, and 2 for a doubled row. The conditions on the user belong in the "on"
    // part, as a "where" would drop the modules without a row and hide the gap.
    q.setSql(QStringLiteral("select m.b_id, m.b_ChineseCateName, count(q.moduleid), max(q.qx_level), min(q.qx_level)"
                            " from s_module m left join b_user_qx q on q.moduleid=m.b_id and q.userid=:u"
                            " and q.Father=:u group by m.b_id, m.b_ChineseCateName"));
    q.paramByName(QStringLiteral("u")).setString(account);
    q.open();
    // Keeps the loop from passing on an empty or nearly empty module list.
    QVERIFY(q.recordCount() > 20);
    for (; !q.eof(); q.next()) {
        const QString module = q.field(0).asString();
        QVERIFY2(q.field(2).asInteger() == 1, qPrintable(module));
        const QString level = q.field(3).asString();
        // The level is not grouped by, so it is read through max and min; with exactly one row
        // both give the same text.
        QCOMPARE(q.field(4).asString(), level);
        // The customers are tested before the category, so their own expected level wins whatever
        // category they are in. For zhao that gives "禁用" for b_customer and for system management,
        // and either open level elsewhere.
        const QString expected = module == u"b_customer"                 ? customers
                                 : q.field(1).asString() == u"系统管理" ? system
                                                                          : others;
        if (expected.isEmpty())
            QVERIFY2(level == u"完全" || level == u"只读", qPrintable(module + u' ' + level));
        else
            QVERIFY2(level == expected, qPrintable(module + u' ' + level));
    }
    // The opposite direction: the query above starts from s_module and cannot show rights for a
    // module that is not registered.
    q.setSql(QStringLiteral("select count(*) from b_user_qx q where q.userid=:u"
                            " and not exists (select 1 from s_module m where m.b_id=q.moduleid)"));
    q.paramByName(QStringLiteral("u")).setString(account);
    q.open();
    QCOMPARE(q.field(0).asInteger(), 0);
}

void tst_DatabaseBuilder::textColumnsCompareWithoutCase()
{
    auto c = connect(m_db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("select count(*) from s_module where b_MainTableName=:t"));
    q.paramByName(QStringLiteral("t")).setString(QStringLiteral("B_USER"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 1);
}

// What the quick search on a quotation's number finds.
namespace {

// The condition and its value belong together: containing() puts the parameter :p into the SQL and
// containingValue() prepares what is bound to it. containing() gets the text as well, because the
// kind of condition depends on it. Sorting by B_ID lets callers compare whole lists.
QStringList quotesContaining(Vel::SqlConnection &c, const QString &text)
{
    Vel::SqlQuery q(&c);
    q.setSql(QStringLiteral("select B_ID from WX_Quote where %1 order by B_ID")
                 .arg(TextMatch::containing(c, QStringLiteral("WX_Quote"), QStringLiteral("B_ID"),
                                            QStringLiteral("p"), text)));
    q.paramByName(QStringLiteral("p")).setString(TextMatch::containingValue(text));
    q.open();
    QStringList ids;
    for (; !q.eof(); q.next())
        ids << q.field(0).asString();
    return ids;
}

} // namespace

void tst_DatabaseBuilder::quickSearchGoesThroughItsIndex()
{
    auto c = connect(m_db->connectionString());
    const bool pg = c->dialect() == Vel::SqlDialect::PostgreSQL;
    Vel::SqlQuery q(c.get());
    if (pg) {
        // The table is small: only a plan without scans shows the index can serve.
        q.setSql(QStringLiteral("set enable_seqscan = off"));
        q.execSql();
        // With plain index scans discouraged too, the planner is led to a bitmap scan over an
        // index that fits the condition.
        q.setSql(QStringLiteral("set enable_indexscan = off"));
        q.execSql();
    }
    // Every ":p" in this condition is replaced by the literal '%2026%' below, so it must hold no
    // other name that starts with ":p".
    const QString condition = TextMatch::containing(*c, QStringLiteral("WX_Quote"), QStringLiteral("B_ID"),
                                                    QStringLiteral("p"), QStringLiteral("2026"));
    // A plan is asked for with the value written out: a server prepares no
    // EXPLAIN.
    q.setSql(QStringLiteral("explain %1select B_ID from WX_Quote where %2")
                 .arg(pg ? QString() : QStringLiteral("query plan "),
                      QString(condition).replace(QStringLiteral(":p"), QStringLiteral("'%2026%'"))));
    q.open();
    QString plan;
    // The plan text is in the last column on both backends: PostgreSQL returns a single column,
    // while SQLite puts the detail behind its id columns.
    for (; !q.eof(); q.next())
        plan += q.field(q.fieldCount() - 1).asString() + u'\n';
    if (pg) {
        // Undoes both planner settings on this connection before the checks, which may leave the
        // function early.
        q.setSql(QStringLiteral("reset all"));
        q.execSql();
    }
    QVERIFY2(plan.contains(pg ? QStringLiteral("wx_quote_b_id_trgm") : QStringLiteral("VIRTUAL TABLE")), qPrintable(plan));
    // The customers' searched names too; a view has no index of its own.
    const QString customers = TextMatch::containing(*c, QStringLiteral("b_customer"), QStringLiteral("b_name"),
                                                    QStringLiteral("p"), QStringLiteral("公司名"));
    // Only the condition's text is looked at here, not a plan: "ilike" on PostgreSQL, the search
    // table's name on SQLite.
    QVERIFY2(customers.contains(pg ? QStringLiteral("ilike") : QStringLiteral("b_customer_search")), qPrintable(customers));
}

void tst_DatabaseBuilder::searchIndexKeepsInStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // The four differ in the character before the digit: two pattern characters, an exclamation
    // mark and a plain letter. A search can thus meet each of them as stored text.
    const QStringList all{"ZQ-ABC!1", "ZQ-ABC%2", "ZQ-ABC_3", "ZQ-ABCX4"};
    QTest::newRow("through the index") << "abc" << all;
    QTest::newRow("letter case") << "zq-abcx" << QStringList{"ZQ-ABCX4"};
    QTest::newRow("exclamation mark as it stands") << "ABC!" << QStringList{"ZQ-ABC!1"};
    QTest::newRow("exclamation mark inside") << "C!1" << QStringList{"ZQ-ABC!1"};
    // The "%" stands for the "X" of ZQ-ABCX4; no other id has a 4 after ABC.
    QTest::newRow("percent as a pattern") << "ABC%4" << QStringList{"ZQ-ABCX4"};
    // The "_" stands for one character, here the stored "%" of ZQ-ABC%2.
    QTest::newRow("underscore as a pattern") << "ABC_2" << QStringList{"ZQ-ABC%2"};
    QTest::newRow("shorter than the index serves") << "x4" << QStringList{"ZQ-ABCX4"};
    // "_" matches the A, so all four ids fit, yet neither "Q-" nor "B" reaches the three
    // characters of a trigram.
    QTest::newRow("runs too short between patterns") << "Q-_B" << all;
}

// After inserts, updates and deletes the search finds what a scan finds.
void tst_DatabaseBuilder::searchIndexKeepsInStep()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    auto c = connect(m_db->connectionString());
    Vel::SqlQuery q(c.get());
    const auto exec = [&q](const QString &sql) {
        q.setSql(sql);
        q.execSql();
    };
    // A failed comparison returns before the delete at the end, so rows of an earlier data row may
    // still be here.
    exec(QStringLiteral("delete from WX_Quote where B_ID like 'ZQ-%'"));
    for (const QString &id : QStringList{"ZQ-ABC!1", "ZQ-ABC%2", "ZQ-ABC_3", "ZQ-ABCX4", "ZQ-GONE5"}) {
        q.setSql(QStringLiteral("insert into WX_Quote (B_ID) values (:id)"));
        // Bound as a value, so "!", "%" and "_" are stored as they stand.
        q.paramByName(QStringLiteral("id")).setString(id);
        q.execSql();
    }
    QCOMPARE(quotesContaining(*c, QStringLiteral("gone5")), QStringList{"ZQ-GONE5"});
    exec(QStringLiteral("delete from WX_Quote where B_ID = 'ZQ-GONE5'"));
    QCOMPARE(quotesContaining(*c, QStringLiteral("gone5")), QStringList());
    // The expected list is complete, so no other quotation, demo rows included, may match one of
    // the texts.
    QCOMPARE(quotesContaining(*c, text), found);

    // SUBSTR from position LENGTH takes the last character, so ZQ-ABC!1 becomes ZQ-DEF1. The
    // digits 1 to 4 differ, which keeps the new ids distinct.
    exec(QStringLiteral("update WX_Quote set B_ID = 'ZQ-DEF' || SUBSTR(B_ID, LENGTH(B_ID)) where B_ID like 'ZQ-%'"));
    // The old text must no longer be found once the ids have changed, or the index would still
    // hold the former values.
    QCOMPARE(quotesContaining(*c, text), QStringList());
    QCOMPARE(quotesContaining(*c, QStringLiteral("zq-def")), QStringList({"ZQ-DEF1", "ZQ-DEF2", "ZQ-DEF3", "ZQ-DEF4"}));
    exec(QStringLiteral("delete from WX_Quote where B_ID like 'ZQ-%'"));
    QCOMPARE(quotesContaining(*c, QStringLiteral("zq-def")), QStringList());
}

// A text most rows contain is scanned for in the list's order rather than
// looked up, and still finds exactly its rows; a rare one in the same table
// is still looked up.
void tst_DatabaseBuilder::broadSearchScansTheRows()
{
    auto c = connect(m_db->connectionString());
    const bool sqlite = c->dialect() == Vel::SqlDialect::SQLite;
    Vel::SqlQuery q(c.get());
    const auto exec = [&q](const QString &sql) {
        q.setSql(sql);
        q.execSql();
    };
    exec(QStringLiteral("delete from WX_Quote where B_ID like 'ZB-%'"));
    // Counts i from 1 to 3000 and gives ZB-10001 to ZB-13000. The added 10000 keeps each number at
    // five digits, so text order equals number order and the first and last id can be checked.
    exec(QStringLiteral("insert into WX_Quote (B_ID) with recursive n(i) as (select 1 union all select i + 1 from n"
                        " where i < 3000) select 'ZB-' || (10000 + i) from n"));
    // Looks for the SQLite search table in the condition. PostgreSQL conditions are expected not
    // to name it, hence the comparisons with the sqlite flag below.
    const auto usesIndex = [&c](const QString &text) {
        return TextMatch::containing(*c, QStringLiteral("WX_Quote"), QStringLiteral("B_ID"), QStringLiteral("p"), text)
            .contains(QStringLiteral("wx_quote_search"));
    };

    const QStringList broad = quotesContaining(*c, QStringLiteral("zb-1"));
    QCOMPARE(broad.size(), 3000);
    QCOMPARE(broad.first(), QStringLiteral("ZB-10001"));
    QCOMPARE(broad.last(), QStringLiteral("ZB-13000"));
    QVERIFY(!usesIndex(QStringLiteral("zb-1")));
    // Pattern characters keep their meaning either way.
    QCOMPARE(quotesContaining(*c, QStringLiteral("ZB-1___")).size(), 3000);
    // The pattern fits all 3000 rows, so it counts as broad just as "zb-1" does.
    QVERIFY(!usesIndex(QStringLiteral("ZB-1___")));
    // Fits numbers of the form 1d00x: 10001 to 10009 are 9, 11000 to 11009 and 12000 to 12009 are
    // 10 each, and 13000 is 1, together 30. That is rare enough among 3000 rows for the index.
    QCOMPARE(quotesContaining(*c, QStringLiteral("ZB-1_00")).size(), 30);
    QCOMPARE(usesIndex(QStringLiteral("ZB-1_00")), sqlite);

    QCOMPARE(quotesContaining(*c, QStringLiteral("12345")), QStringList{"ZB-12345"});
    QCOMPARE(usesIndex(QStringLiteral("12345")), sqlite);
    exec(QStringLiteral("delete from WX_Quote where B_ID like 'ZB-%'"));
}

void tst_DatabaseBuilder::refusesADatabaseThatHoldsTables()
{
    auto c = connect(m_db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("select count(*) from b_user"));
    q.open();
    const qint64 accounts = q.field(0).asInteger();
    // More than the single account of a build without demo data, so a rebuild would show up as a
    // changed count.
    QVERIFY(accounts > 1);
    try {
        DatabaseBuilder(m_source).create(m_db->connectionString(), {});
        QFAIL("clobbered a database");
    } catch (const Vel::VelmoraError &e) {
        // The message has to name the option that allows the rebuild.
        QVERIFY2(e.message().contains(QStringLiteral("--replace")), qPrintable(e.message()));
    }
    // Nothing was touched.
    q.close();
    // Runs the statement again after the close, so the count comes from the database and not from
    // the earlier result.
    q.open();
    QCOMPARE(q.field(0).asInteger(), accounts);
}

void tst_DatabaseBuilder::replaceRebuildsFromScratch()
{
    // A database of its own, since rebuilding the shared one would remove the demo data other
    // tests need.
    const auto db = TestDatabase::create();
    {
        // The block closes this connection before create() opens the same database.
        auto c = connect(db->connectionString());
        Vel::SqlQuery q(c.get());
        q.setSql(QStringLiteral("insert into b_user (b_id) values ('extra')"));
        q.execSql();
    }
    // These options allow a build over existing tables, which the empty options in the test above
    // refuse.
    DatabaseBuilder(m_source).create(db->connectionString(), {false, true});
    auto c = connect(db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("select b_id from b_user"));
    q.open();
    // One account means that "extra" is gone and that the first administrator was put in again.
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field(0).asString(), QStringLiteral("admin"));
}

void tst_DatabaseBuilder::checkReportsMissingTablesAndColumns()
{
    const auto db = TestDatabase::create();
    auto c = connect(db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("drop table s_expression"));
    q.execSql();
    q.setSql(QStringLiteral("drop table b_user"));
    q.execSql();
    // Stands in for b_user with two columns: b_password is missing and b_name has another type.
    // With the dropped s_expression that makes at least three problems; other absent columns may
    // add more.
    q.setSql(QStringLiteral("create table b_user (b_id text primary key, b_name integer)"));
    q.execSql();
    const QStringList problems = DatabaseChecker(m_source).check(*c);
    QVERIFY2(problems.size() >= 3, qPrintable(problems.join(u'\n')));
    // The problem gives the name in the source's spelling, though the table was dropped in lower
    // case.
    QVERIFY(problems.join(u'\n').contains(QStringLiteral("s_Expression")));
    QVERIFY(problems.join(u'\n').contains(QStringLiteral("b_password")));
    QVERIFY(problems.join(u'\n').contains(QStringLiteral("b_name")));
}

void tst_DatabaseBuilder::failedBuildLeavesNothing()
{
    // Without tables in it the database is not refused, so the build gets as far as the failing
    // statement.
    const auto empty = TestDatabase::createEmpty();
    // The second statement fails after the first created its table.
    const auto statements = SchemaSource::parse(
        QStringLiteral("create table t_ok (b_id text primary key);\ncreate table t_ok (b_id text primary key);"),
        QStringLiteral("broken.sql"));
    Vel::SqlConnection c;
    c.setConnectionString(empty->connectionString());
    c.open();
    QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, DatabaseBuilder(SchemaSource::fromStatements(statements)).create(c, {}));
    // Makes hasTable() look again rather than answer from what the connection remembered during
    // the build. The table must be absent although its first create statement succeeded.
    c.forgetCatalogue();
    QVERIFY(!c.hasTable(QStringLiteral("t_ok")));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_DatabaseBuilder)
#include "tst_databasebuilder.moc"
