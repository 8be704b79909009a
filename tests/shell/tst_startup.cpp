/*
 * Each test starts the program as a child process, hands it a database, a configuration directory
 * and a dialog script through environment variables, and judges it by its exit code and the JSON
 * report it leaves behind. The runs share one configuration directory and, except for the
 * missing-database test, one database. So the order of the slots matters: the first start sets the
 * administrator's password, and the web page rows log in with it. The helper run() holds
 * everything about the process; the tests supply scripts and expectations.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// Starts the real program against a fresh database, answering its dialogs
// from a script.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartSetsAdministratorPasswordAndShowsMainWindow();
    void contextsAreSharedOnlyForTheWebPage_data();
    void contextsAreSharedOnlyForTheWebPage();
    void cancelledLoginEndsWithoutWindow();
    void missingDatabaseIsReported();

private:
    struct Run
    {
        // Stays -1 when the script could not be written, the program did not finish in time or it
        // crashed, so none of these passes for the expected 0 or 1.
        int exitCode = -1;
        QJsonObject report; // empty when the main window never came up
    };
    Run run(const QByteArray &script, const QString &connectionString);
    QString globalIni() const { return m_configDir.filePath(QStringLiteral("global.ini")); }

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    // Kept for the whole test object, so a global.ini written by one run is still there for the
    // next.
    QTemporaryDir m_configDir;
};

void tst_Startup::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
}

tst_Startup::Run tst_Startup::run(const QByteArray &script, const QString &connectionString)
{
    // A new directory for each run, so a report found in it cannot come from an earlier start.
    QTemporaryDir work;
    const QString scriptFile = work.filePath(QStringLiteral("script.json"));
    const QString reportFile = work.filePath(QStringLiteral("report.json"));
    QFile file(scriptFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return {};
    // Flushes the script to disk before the child process reads it.
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_DB"), connectionString);
    env.insert(QStringLiteral("VELMORA_CONFIG_DIR"), m_configDir.path());
    // Lets the program create its windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_DIALOG_SCRIPT"), scriptFile);
    env.insert(QStringLiteral("VELMORA_E2E_REPORT"), reportFile);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/W7_Velmora"), {});
    // Also false when the program could not be started at all. After a timeout the process is
    // killed and waited for, so it does not run on into the next test.
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(5000);
        return {};
    }
    Run result;
    // exitCode() means something only after a normal exit; a crash is mapped to -1.
    result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    QFile report(reportFile);
    // A missing or malformed report leaves the object empty, which the tests read as "no main
    // window".
    if (report.open(QIODevice::ReadOnly))
        result.report = QJsonDocument::fromJson(report.readAll()).object();
    return result;
}

void tst_Startup::firstStartSetsAdministratorPasswordAndShowsMainWindow()
{
    // The empty password leads to a second dialog asking for a new one, so this script has one
    // entry more than that of the second start.
    const Run first = run(R"([{"fields":{"account":"admin","password":""},"accept":true},
                              {"fields":{"newPassword":"Start-1","confirmPassword":"Start-1"},"accept":true},
                              {"button":"Yes"}])",
                          m_db->connectionString());
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.report.value(u"title").toString().startsWith(u"W/7  -"));
    QVERIFY(first.report.value(u"visible").toBool());
    QCOMPARE(first.report.value(u"user").toString(), QStringLiteral("admin"));
    QStringList menus;
    const QJsonArray menuArray = first.report.value(u"menus").toArray();
    for (const QJsonValue &menu : menuArray)
        menus << menu.toObject().value(u"caption").toString();
    QCOMPARE(menus, (QStringList{"基础数据", "外销管理", "采购管理", "单证管理", "统计查询", "系统管理",
                                 "显示窗口", "帮助"}));
    // The program starts on the home page.
    QCOMPARE(first.report.value(u"windows").toArray(), QJsonArray{QStringLiteral("图形化菜单")});
    QCOMPARE(QSettings(globalIni(), QSettings::IniFormat).value(QStringLiteral("global/UserID")).toString(),
             QStringLiteral("admin"));
    SqlFixture sql(*m_db);
    // The password must be stored as an Argon2id hash, not as the text typed above.
    QVERIFY(sql.value(QStringLiteral("select b_password from b_user where b_id='admin'"))
                .toString()
                .startsWith(u"$argon2id$"));

    // The next start asks for that password.
    const Run second = run(R"([{"fields":{"account":"admin","password":"Start-1"},"accept":true},
                               {"button":"Yes"}])",
                           m_db->connectionString());
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.report.value(u"user").toString(), QStringLiteral("admin"));
}

void tst_Startup::contextsAreSharedOnlyForTheWebPage_data()
{
    QTest::addColumn<QString>("show"); // empty: no Web.ini
    QTest::addColumn<bool>("shared");
    QTest::newRow("no Web.ini") << QString() << true;
    QTest::newRow("web page") << QStringLiteral("Y") << true;
    QTest::newRow("command list") << QStringLiteral("n") << false;
}

void tst_Startup::contextsAreSharedOnlyForTheWebPage()
{
    QFETCH(QString, show);
    QFETCH(bool, shared);
    const QString webIni = m_configDir.filePath(QStringLiteral("Web.ini"));
    QFile::remove(webIni);
    // The temporary QSettings is destroyed at the end of the statement and writes the file then,
    // before the program starts.
    if (!show.isEmpty())
        QSettings(webIni, QSettings::IniFormat).setValue(QStringLiteral("Setup/Show"), show);
    // The password set by the first start.
    const Run started = run(R"([{"fields":{"account":"admin","password":"Start-1"},"accept":true},
                                {"button":"Yes"}])",
                            m_db->connectionString());
    // Removed before the comparisons, because a failing QCOMPARE leaves the function at once and
    // the file would reach later tests.
    QFile::remove(webIni);
    QCOMPARE(started.exitCode, 0);
    QCOMPARE(started.report.value(u"sharedContexts").toBool(), shared);
    QCOMPARE(started.report.value(u"windows").toArray(), QJsonArray{QStringLiteral("图形化菜单")});
}

void tst_Startup::cancelledLoginEndsWithoutWindow()
{
    // Earlier starts left this file behind; without removing it, the last check could not tell
    // that a cancelled login writes none.
    QFile::remove(globalIni());
    const Run cancelled = run(R"([{"fields":{},"accept":false}])", m_db->connectionString());
    QCOMPARE(cancelled.exitCode, 0);
    QVERIFY(cancelled.report.isEmpty());
    QVERIFY(!QFile::exists(globalIni()));
}

void tst_Startup::missingDatabaseIsReported()
{
    QTemporaryDir dir;
    // The directory is new and empty, so none.db cannot exist. Exit code 1 tells this failure from
    // a cancelled login, which ends with 0.
    const Run failed = run("[]", QStringLiteral("Provider=SQLite;Data Source=%1/none.db").arg(dir.path()));
    QCOMPARE(failed.exitCode, 1);
    QVERIFY(failed.report.isEmpty());
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
