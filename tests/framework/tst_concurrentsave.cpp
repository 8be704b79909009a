#include "BillKind.h"
#include "BillRecord.h"
#include "BillTestForm.h"
#include "SaveMessages.h"

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/TDMObj.h>

#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QLineEdit>
#include <QProcess>
#include <QtTest>

#include <iostream>
#include <string>

// Clerks in processes of their own, each on its own connection, saving and
// deleting one bill through the record objects as the forms do.

using namespace SaveMessages;

namespace {

const QString bill = QStringLiteral("TB001");

// One clerk's rounds: "update NAME LINES ROUNDS [wait]" opens the bill, gives
// it NAME and LINES lines whose quantities add up in b_code, and saves it;
// with "wait" it says "loaded" and saves only when told to go. "delete"
// deletes the bill. Every message shown is written out as "shown TEXT".
int runClerk(const QStringList &args)
{
    TestIsolation isolation;
    QObject owner;
    CreateDataModule(&owner);
    BillTestForm form;
    BillRecord record(form.grid());
    record.AttachForm(&form);
    const QString action = args.value(0);
    const QString name = args.value(1);
    const int lineCount = args.value(2).toInt();
    const int rounds = args.value(3).toInt();
    const bool wait = args.value(4) == u"wait";
    QTextStream out(stdout);
    for (int round = 0; round < std::max(rounds, 1); ++round) {
        if (action == u"delete") {
            BillKind().DeleteDocument(bill);
        } else {
            form.grid()->clear();
            record.Mode = QStringLiteral("mod");
            record.LoadRecord(bill);
            if (wait) {
                out << "loaded\n";
                out.flush();
                std::string go;
                std::getline(std::cin, go);
            }
            form.findChild<QLineEdit *>(QStringLiteral("B_Name"))->setText(name);
            form.grid()->clear();
            int sum = 0;
            for (int line = 1; line <= lineCount; ++line) {
                form.grid()->appendRow({QString(), QString::number(line), name, QString::number(line)});
                sum += line;
            }
            form.findChild<QLineEdit *>(QStringLiteral("b_code"))->setText(QString::number(sum));
            record.UpdateRecord(bill);
        }
        for (const Vel::DialogService::Shown &shown : Vel::DialogService::takeShown())
            out << "shown " << shown.text << "\n";
        out.flush();
    }
    return 0;
}

} // namespace

class tst_ConcurrentSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void simultaneousUpdatesKeepOneVersion();
    void manyClerksKeepTheBillWhole();
    void updateRacingDelete();

private:
    QProcess *startClerk(const QStringList &args);
    // The messages the clerk showed, once it has finished.
    QStringList finish(QProcess *clerk);
    void storeBill();
    // The stored bill is one clerk's whole version: one line per serial
    // number, as many as that clerk wrote, adding up to its header's total.
    void verifyWhole(const QStringList &names);
    int count(const QString &sql) { return m_sql->value(sql).toInt(); }

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    QList<QProcess *> m_clerks;
};

void tst_ConcurrentSave::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_db->makeCurrent();
    m_sql = std::make_unique<SqlFixture>(*m_db);
    for (const QString &sql : BillTestForm::createTablesSql())
        m_sql->exec(sql);
}

void tst_ConcurrentSave::init()
{
    qDeleteAll(m_clerks);
    m_clerks.clear();
    for (const char *table : {"t_bill", "t_billsub", "s_Log"})
        m_sql->exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    storeBill();
}

void tst_ConcurrentSave::storeBill()
{
    m_sql->exec(QStringLiteral("insert into t_bill (b_id, b_name, b_code, b_version) values (:id, '原始', '15', 1)"), {bill});
    for (int line = 1; line <= 5; ++line) {
        m_sql->exec(QStringLiteral("insert into t_billsub (Father, serial_number, mx_name, mx_qty) values (:f, :n, '原始', :q)"),
                    {bill, line, line});
    }
}

QProcess *tst_ConcurrentSave::startClerk(const QStringList &args)
{
    auto *clerk = new QProcess;
    m_clerks << clerk;
    clerk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    clerk->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--clerk")} + args);
    return clerk;
}

QStringList tst_ConcurrentSave::finish(QProcess *clerk)
{
    clerk->closeWriteChannel();
    if (!clerk->waitForFinished(120000) || clerk->exitCode() != 0) {
        qWarning() << "clerk" << clerk->arguments() << "ended with" << clerk->exitCode();
        return {QStringLiteral("clerk failed")};
    }
    QStringList shown;
    for (const QString &line : QString::fromUtf8(clerk->readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"shown "))
            shown << line.mid(6);
    }
    return shown;
}

void tst_ConcurrentSave::verifyWhole(const QStringList &names)
{
    const QString name = m_sql->value(QStringLiteral("select b_name from t_bill where b_id=:id"), {bill}).toString();
    QVERIFY2(names.contains(name), qPrintable(name));
    const int lines = count(QStringLiteral("select count(*) from t_billsub"));
    QCOMPARE(count(QStringLiteral("select count(distinct serial_number) from t_billsub")), lines);
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_billsub where mx_name<>:n"), {name}).toInt(), 0);
    QCOMPARE(m_sql->value(QStringLiteral("select b_code from t_bill")).toString(),
             QString::number(m_sql->value(QStringLiteral("select sum(mx_qty) from t_billsub")).toDouble()));
}

// Both clerks opened the bill before either saved: one is told success,
// the other that the bill changed, and the bill is the first one's.
void tst_ConcurrentSave::simultaneousUpdatesKeepOneVersion()
{
    for (int round = 0; round < 4; ++round) {
        init();
        QProcess *first = startClerk({QStringLiteral("update"), QStringLiteral("甲"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("wait")});
        QProcess *second = startClerk({QStringLiteral("update"), QStringLiteral("乙"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("wait")});
        for (QProcess *clerk : {first, second}) {
            while (!clerk->canReadLine())
                QVERIFY(clerk->waitForReadyRead(60000));
            QCOMPARE(clerk->readLine().trimmed(), QByteArray("loaded"));
        }
        first->write("go\n");
        second->write("go\n");
        QStringList shown = finish(first) + finish(second);
        shown.sort();
        QCOMPARE(shown, (QStringList{updated, changed}));
        verifyWhole({QStringLiteral("甲"), QStringLiteral("乙")});
        const QString winner = m_sql->value(QStringLiteral("select b_name from t_bill")).toString();
        QCOMPARE(count(QStringLiteral("select count(*) from t_billsub")), winner == u"甲" ? 3 : 6);
        QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), 1);
    }
}

// Clerks saving in a loop: every save either stores a whole version or is
// refused as stale; no save is told in the server's words.
void tst_ConcurrentSave::manyClerksKeepTheBillWhole()
{
    const QStringList names{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    QList<QProcess *> clerks;
    for (int i = 0; i < names.size(); ++i)
        clerks << startClerk({QStringLiteral("update"), names.at(i), QString::number(2 + 3 * i), QStringLiteral("12")});
    int successes = 0;
    for (QProcess *clerk : clerks) {
        const QStringList shown = finish(clerk);
        QCOMPARE(shown.size(), 12);
        for (const QString &text : shown) {
            QVERIFY2(text == updated || text == changed, qPrintable(text));
            successes += text == updated;
        }
    }
    QVERIFY(successes > 0);
    QCOMPARE(count(QStringLiteral("select count(*) from s_Log")), successes);
    QCOMPARE(count(QStringLiteral("select b_version from t_bill")), 1 + successes);
    verifyWhole(names);
}

// A delete and updates of the same bill at once: each clerk hears success,
// "changed" or "deleted" in plain words, and nothing is left half.
void tst_ConcurrentSave::updateRacingDelete()
{
    for (int round = 0; round < 4; ++round) {
        init();
        QProcess *updater = startClerk({QStringLiteral("update"), QStringLiteral("甲"), QStringLiteral("8"), QStringLiteral("6")});
        QProcess *deleter = startClerk({QStringLiteral("delete")});
        const QStringList deleterShown = finish(deleter);
        const QStringList updaterShown = finish(updater);
        QCOMPARE(deleterShown, QStringList{deleted});
        QCOMPARE(updaterShown.size(), 6);
        for (const QString &text : updaterShown)
            QVERIFY2(text == updated || text == changed || text == gone, qPrintable(text));
        QCOMPARE(count(QStringLiteral("select count(*) from t_bill")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from t_billsub")), 0);
    }
    // A second delete of the same bill finds nothing to delete.
    QCOMPARE(finish(startClerk({QStringLiteral("delete")})), QStringList{goneBeforeDelete});
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--clerk") == 0)
        return runClerk(app.arguments().mid(2));
    tst_ConcurrentSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_concurrentsave.moc"
