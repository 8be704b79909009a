#include "BillRecord.h"
#include "BillTestForm.h"
#include "FullDisk.h"
#include "SaveMessages.h"

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/connection/ConnectionSettings.h>
#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/Session.h>
#include <platform/lists/PagedListModel.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QLineEdit>
#include <QtTest>

// What a clerk is told when the database itself fails under a save, an
// open, a list or a rights read: the cause in Chinese, with what to do, and
// the server's own words in the log only.

using Vel::DialogService;
using namespace SaveMessages;

namespace {

const QString bill = QStringLiteral("TB001");
const QString busy = QStringLiteral("未能保存：数据库正忙：他人正在保存，等待超时。请稍后再试。");

QStringList takeMessages()
{
    QStringList texts;
    for (const DialogService::Shown &shown : DialogService::takeShown())
        texts << shown.text;
    return texts;
}

// What the program wrote to its log since the test began.
QStringList &logged()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler earlierHandler = nullptr;

void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    logged() << text;
    earlierHandler(type, context, text);
}

// libpq's and the server's own words, none of which a clerk may read.
bool holdsServerText(const QString &message)
{
    static const QRegularExpression english(
        QStringLiteral("FATAL|ERROR|server|connection|accepting|terminat|socket"), QRegularExpression::CaseInsensitiveOption);
    return english.match(message).hasMatch();
}

} // namespace

class tst_DatabaseFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fullDiskAtCommit();
    void heldLockIsRefusedInTime();
    void abandonedTransactionIsEnded();
    void refusedReconnect_data();
    void refusedReconnect();
    void refusedSavesLeaveNoStatements();

private:
    bool postgres() const { return m_db->dialect() == Vel::SqlDialect::PostgreSQL; }
    Vel::SqlConnection *connection() const { return m_record->dataModule()->ADOConnection; }
    void fillBill(const QString &name);
    void allowConnections(bool allowed);

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<BillTestForm> m_form;
    std::unique_ptr<BillRecord> m_record;
};

void tst_DatabaseFaults::initTestCase()
{
    FullDisk::install();
    earlierHandler = qInstallMessageHandler(keepLog);
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_db->makeCurrent();
    m_sql = std::make_unique<SqlFixture>(*m_db);
    for (const QString &sql : BillTestForm::createTablesSql())
        m_sql->exec(sql);
    Vel::Session::instance().setUserId(QStringLiteral("clerk7"));
}

void tst_DatabaseFaults::init()
{
    for (const char *table : {"t_bill", "t_billsub", "s_Log"})
        m_sql->exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    m_sql->exec(QStringLiteral("insert into t_bill (b_id, b_name, b_code, b_version) values (:id, '原始', '1', 1)"), {bill});
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    m_form = std::make_unique<BillTestForm>();
    m_record = std::make_unique<BillRecord>(m_form->grid());
    m_record->AttachForm(m_form.get());
    m_record->Mode = QStringLiteral("mod");
    m_record->LoadRecord(bill);
    DialogService::takeShown();
    logged().clear();
}

void tst_DatabaseFaults::cleanup()
{
    FullDisk::setFull(false);
    m_record.reset();
    m_form.reset();
    m_owner.reset();
}

void tst_DatabaseFaults::fillBill(const QString &name)
{
    m_form->findChild<QLineEdit *>(QStringLiteral("B_Name"))->setText(name);
    m_form->grid()->clear();
    m_form->grid()->appendRow({QString(), QStringLiteral("1"), name, QStringLiteral("1")});
}

// SQLite writes a transaction's pages out when it commits: a full disk
// fails the COMMIT, and the clerk reads that the disk is full, not that the
// network went.
void tst_DatabaseFaults::fullDiskAtCommit()
{
    if (postgres())
        QSKIP("SQLite's own files");
    fillBill(QStringLiteral("满盘"));
    FullDisk::setFull(true);
    QVERIFY(!m_record->UpdateRecord(bill));
    FullDisk::setFull(false);
    QCOMPARE(takeMessages(), QStringList{u"未能保存：数据库磁盘已满。请联系管理员腾出磁盘空间后再试。"_qs});
    QCOMPARE(m_sql->value(QStringLiteral("select b_name from t_bill")).toString(), QStringLiteral("原始"));

    // With room again the same input is stored.
    QVERIFY(m_record->UpdateRecord(bill));
    QCOMPARE(takeMessages(), QStringList{updated});
    QCOMPARE(m_sql->value(QStringLiteral("select b_name from t_bill")).toString(), QStringLiteral("满盘"));
}

// Another session holds the bill (SQLite: the database's write lock,
// PostgreSQL: the header row). The save waits for the bound and is refused
// as busy; once the other one is done it goes through.
void tst_DatabaseFaults::heldLockIsRefusedInTime()
{
    Vel::SqlConnection holder;
    holder.setConnectionString(m_db->connectionString());
    holder.open();
    Vel::SqlQuery hold(&holder);
    if (postgres()) {
        // Should the save wait without a bound, the holder's session ends
        // on its own, and the save goes through instead of being refused.
        hold.setSql(QStringLiteral("SET idle_in_transaction_session_timeout = '40s'"));
        hold.execSql();
    }
    holder.beginTransaction(Vel::SqlConnection::TransactionLock::Write);
    hold.setSql(QStringLiteral("update t_bill set b_version=b_version where b_id=:id"));
    hold.paramByName(QStringLiteral("id")).setString(bill);
    hold.execSql();

    fillBill(QStringLiteral("等锁"));
    QVERIFY(!m_record->UpdateRecord(bill));
    QCOMPARE(takeMessages(), QStringList{busy});
    holder.rollback();

    QVERIFY(m_record->UpdateRecord(bill));
    QCOMPARE(takeMessages(), QStringList{updated});
}

// A session that sits in a transaction and sends nothing more (its PC left
// the network mid-save) is ended by the server, so its locks go.
void tst_DatabaseFaults::abandonedTransactionIsEnded()
{
    if (!postgres())
        QSKIP("SQLite's locks go with the process that holds them");
    Vel::SqlQuery show(connection());
    show.setSql(QStringLiteral("select current_setting('idle_in_transaction_session_timeout')"));
    show.open();
    QCOMPARE(show.field(0).asString(), QStringLiteral("1min"));
}

void tst_DatabaseFaults::refusedReconnect_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("open") << "open";
    QTest::newRow("list") << "list";
    QTest::newRow("rights") << "rights";
    QTest::newRow("save") << "save";
}

// The server ended the clerk's session and takes no new one for now (a
// restart, a maintenance): every path says so in Chinese, the server's
// words go to the log, and once the server takes sessions again the same
// path works without anything done in between.
void tst_DatabaseFaults::refusedReconnect()
{
    QFETCH(QString, path);
    if (!postgres())
        QSKIP("A server that refuses sessions");

    const auto attempt = [&]() -> QString {
        try {
            if (path == u"open") {
                m_record->LoadRecord(bill);
            } else if (path == u"list") {
                Vel::PagedListModel list;
                list.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")}});
                list.setQuery(connection(), QStringLiteral("t_bill"), QStringLiteral("select * from t_bill"));
            } else if (path == u"rights") {
                RightsGate(*connection()).mayDo(QStringLiteral("t_bill"), RightsGate::Action::Open);
            } else {
                fillBill(QStringLiteral("重连"));
                m_record->UpdateRecord(bill);
            }
        } catch (const Vel::DatabaseError &e) {
            return e.message();
        }
        return takeMessages().join(u'\n');
    };

    Vel::SqlConnection::closeIdleSessions();
    allowConnections(false);
    m_sql->loseConnection(*connection());
    const QString told = attempt();
    allowConnections(true);
    QVERIFY2(told.contains(u"数据库服务器"), qPrintable(told));
    QVERIFY2(!holdsServerText(told), qPrintable(told));
    QVERIFY2(logged().join(u'\n').contains(u"not currently accepting connections"), qPrintable(logged().join(u'\n')));

    const QString second = attempt();
    QVERIFY2(path == u"save" ? second == updated : second.isEmpty(), qPrintable(second));
}

// From the server's own database: no session may change its own.
void tst_DatabaseFaults::allowConnections(bool allowed)
{
    Vel::SqlConnection server;
    server.setConnectionString(QStringLiteral("Provider=PostgreSQL;%1;Database=postgres").arg(TestDatabase::postgresServer()));
    server.open();
    Vel::SqlQuery alter(&server);
    alter.setSql(QStringLiteral("alter database %1 allow_connections %2")
                     .arg(Vel::ConnectionSettings::parse(m_db->connectionString()).database(),
                          allowed ? u"true"_qs : u"false"_qs));
    alter.execSql();
}

// Every refused save runs its statements in a transaction the failure
// aborted; the statements it prepared are freed after the rollback, so a
// day of refusals leaves nothing behind on the session.
void tst_DatabaseFaults::refusedSavesLeaveNoStatements()
{
    if (!postgres())
        QSKIP("PostgreSQL's prepared statements");
    const auto prepared = [&] {
        Vel::SqlQuery q(connection());
        q.setSql(QStringLiteral("select count(*) from pg_prepared_statements"));
        q.open();
        return q.field(0).asInteger();
    };
    m_record->setSecondGrid(true);
    fillBill(QStringLiteral("拒绝"));
    QVERIFY(!m_record->UpdateRecord(bill));
    takeMessages();
    const qint64 afterOne = prepared();
    for (int refusal = 0; refusal < 30; ++refusal)
        QVERIFY(!m_record->UpdateRecord(bill));
    QCOMPARE(takeMessages().size(), 30);
    QCOMPARE(prepared(), afterOne);
    QVERIFY2(!logged().join(u'\n').contains(u"Unable to free statement"), qPrintable(logged().join(u'\n')));
}

QTEST_MAIN(tst_DatabaseFaults)
#include "tst_databasefaults.moc"
