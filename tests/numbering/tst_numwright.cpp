/*
 * Loads the Numwright library, calls the functions it exports, and checks both what comes back and
 * whether the library is still mapped afterwards. The tests share one database, filled in
 * initTestCase: a rule row in s_AutoID says how a table is numbered, and t_loaded holds E041, so
 * the next number is E042. Each loader lives in an inner block, because its destruction is the
 * event the mapping checks wait for. The one insert a test makes into t_loaded is rolled back, so
 * E042 stays the right answer.
 */
#include <tests/support/MappedLibraries.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <numbering/Numwright.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/system/LibraryLoader.h>
#include <platform/windows/DialogService.h>

#include <QtTest>

// Numwright as its callers use it: loaded by absolute path for one call and
// unloaded right after, or, on a lent connection, kept loaded.
class tst_Numwright : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void getAutoIdThroughTheLibrary();
    void errorOutlivesTheLibrary();
    void setAutoIdShowsTheEditor();
    // Last: it leaves the library loaded.
    void getAutoIdOnALentConnection();

private:
    void exec(const QString &sql);

    // Members are destroyed in reverse order, so the database goes first, while the isolation
    // still stands.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_Numwright::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    exec(QStringLiteral("create table t_loaded (b_id varchar(40) primary key)"));
    exec(QStringLiteral("insert into t_loaded (b_id) values ('E041')"));
    // Prefix E and format 000 turn the stored E041 into 41 + 1 = 42, written as E042.
    exec(QStringLiteral("insert into s_AutoID (TableName, qz, AutoFormat, used) values ('t_loaded', 'E', '000', -1)"));
    // This rule names a table that is not created here, so numbering it must throw; a name without
    // a rule gives an empty string instead.
    exec(QStringLiteral("insert into s_AutoID (TableName, qz, AutoFormat, used) values ('t_gone', 'G', '000', -1)"));
}

void tst_Numwright::exec(const QString &sql)
{
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    Vel::SqlQuery q(&connection);
    q.setSql(sql);
    q.execSql();
}

void tst_Numwright::getAutoIdThroughTheLibrary()
{
    // Declared outside the block so that a string made by the library is compared after the
    // unload. Text still pointing into the library's memory would fail there.
    QString number;
    {
        Vel::LibraryLoader numwright(QStringLiteral("Numwright"));
        const auto getAutoId = numwright.entry<GetAutoIDFunction>("GetAutoID");
        QVERIFY2(getAutoId, qPrintable(numwright.errorString()));
        number = getAutoId(QStringLiteral("t_loaded"));
        QVERIFY(MappedLibraries::contains("Numwright.so"));
        QCOMPARE(getAutoId(QStringLiteral("b_without_rule")), QString());
    }
    QVERIFY(!MappedLibraries::contains("Numwright.so"));
    QCOMPARE(number, QStringLiteral("E042"));
}

void tst_Numwright::errorOutlivesTheLibrary()
{
    QString message;
    try {
        Vel::LibraryLoader numwright(QStringLiteral("Numwright"));
        numwright.entry<GetAutoIDFunction>("GetAutoID")(QStringLiteral("t_gone"));
        QFAIL("numbered a table that does not exist");
    } catch (const Vel::DatabaseError &e) {
        // Unwinding destroys the loader before the handler starts, so the message is read with the
        // library already gone.
        QVERIFY(!MappedLibraries::contains("Numwright.so"));
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("t_gone")), qPrintable(message));
}

void tst_Numwright::setAutoIdShowsTheEditor()
{
    Vel::DialogService::reset();
    // The answer must be queued before setAutoId is called, as the test gets control back only
    // when that call returns.
    Vel::DialogService::queueDialog([](QDialog *dialog) { dialog->reject(); });
    {
        Vel::LibraryLoader numwright(QStringLiteral("Numwright"));
        const auto setAutoId = numwright.entry<SetAutoIDFunction>("SetAutoID");
        QVERIFY(setAutoId);
        setAutoId();
    }
    QVERIFY(!MappedLibraries::contains("Numwright.so"));
    const auto shown = Vel::DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Tdefviewfrm"));
    QCOMPARE(shown.first().title, QStringLiteral("编码方案设定中心（非实施人员请务设定）！！！"));
}

// The number runs on the caller's connection, inside its transaction, and
// the library, whose lookups stay prepared there, stays loaded as long as
// the connection may outlive the loader.
void tst_Numwright::getAutoIdOnALentConnection()
{
    auto connection = std::make_unique<Vel::SqlConnection>();
    connection->setConnectionString(m_db->connectionString());
    connection->open();
    {
        Vel::LibraryLoader numwright(QStringLiteral("Numwright"));
        const auto getAutoIdOn = numwright.entry<GetAutoIDOnFunction>("GetAutoIDOn");
        QVERIFY2(getAutoIdOn, qPrintable(numwright.errorString()));
        QCOMPARE(getAutoIdOn(connection.get(), QStringLiteral("t_loaded")), QStringLiteral("E042"));
        connection->beginTransaction();
        Vel::SqlQuery insert(connection.get());
        insert.setSql(QStringLiteral("insert into t_loaded (b_id) values ('E042')"));
        insert.execSql();
        // The uncommitted E042 counts because the call runs on the same connection. After the
        // rollback the row is gone, and the last call in this block gives E042 again.
        QCOMPARE(getAutoIdOn(connection.get(), QStringLiteral("t_loaded")), QStringLiteral("E043"));
        connection->rollback();
        QCOMPARE(getAutoIdOn(connection.get(), QStringLiteral("b_without_rule")), QString());
        // A failed call must leave the lent connection usable: the next line numbers t_loaded on
        // it.
        QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, getAutoIdOn(connection.get(), QStringLiteral("t_gone")));
        QCOMPARE(getAutoIdOn(connection.get(), QStringLiteral("t_loaded")), QStringLiteral("E042"));
    }
    QVERIFY(MappedLibraries::contains("Numwright.so"));
    connection.reset(); // takes the library's statements with it
}

QTEST_MAIN(tst_Numwright)
#include "tst_numwright.moc"
