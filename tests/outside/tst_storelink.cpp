/*
 * Checks where StorelinkReader::connectionString() takes its answer from: VELMORA_DB first, then
 * storelink.ini, and a demo SQLite database when neither is there. init() clears both sources
 * before every test function and data row, so a test sets up just the one it is about. The
 * data-driven tests put raw bytes on disk with writeIni(), and the reader must either return the
 * value whole or throw a DatabaseError that names the file and the reason.
 */
#include <tests/support/TestIsolation.h>

#include <framework/data/StorelinkReader.h>

#include <platform/core/DatabaseError.h>
#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>

#include <QStringEncoder>
#include <QtTest>

class tst_Storelink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void demoDatabaseByDefault();
    void valueIsReadWhole_data();
    void valueIsReadWhole();
    void unusableFileIsAnError_data();
    void unusableFileIsAnError();
    void environmentOverridesTheIniFile();

private:
    static QString iniPath() { return Vel::AppPaths::configFile(QStringLiteral("storelink.ini")); }
    static void writeIni(const QByteArray &bytes);

    TestIsolation m_isolation;
    QTemporaryDir m_home;
};

void tst_Storelink::init()
{
    // Variable and file both outrank the demo database, so one left by an earlier row would answer
    // for the next.
    qunsetenv("VELMORA_DB");
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    QFile::remove(iniPath());
}

void tst_Storelink::writeIni(const QByteArray &bytes)
{
    // Opened without QIODevice::Text, so the bytes reach the disk as given; the rows depend on
    // exact line ends, BOM and encoding.
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void tst_Storelink::demoDatabaseByDefault()
{
    QCOMPARE(StorelinkReader::connectionString(),
             QStringLiteral("Provider=SQLite;Data Source=%1/Velmora/velmora-demo.db").arg(m_home.path()));
}

void tst_Storelink::valueIsReadWhole_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    const QString pg = QStringLiteral("Provider=PostgreSQL;Host=db;Database=velmora;User ID=clerk");
    // A semicolon opens a comment at the start of a line, but inside a value it must not cut off
    // what follows Provider=PostgreSQL.
    QTest::newRow("unquoted, with semicolons") << QByteArray("[Storelink]\nConnectionString=" + pg.toUtf8() + "\n")
                                               << pg;
    QTest::newRow("quoted") << QByteArray("[Storelink]\nConnectionString=\"" + pg.toUtf8() + "\"\n") << pg;
    // The value loses the blank after the equals sign and the CR at its end, but keeps the blank
    // inside "a b.db".
    QTest::newRow("names in any case, CRLF, comments, BOM")
        << QByteArray("\xEF\xBB\xBF; where the database is\r\n[storelink]\r\n# note\r\nconnectionstring = "
                      "Provider=SQLite;Data Source=/srv/数据/a b.db\r\n")
        << QStringLiteral("Provider=SQLite;Data Source=/srv/数据/a b.db");
    QTest::newRow("other sections are left alone")
        << QByteArray("[Other]\nKey=1\n[Storelink]\nConnectionString=" + pg.toUtf8() + "\n") << pg;
}

void tst_Storelink::valueIsReadWhole()
{
    QFETCH(QByteArray, file);
    writeIni(file);
    QTEST(StorelinkReader::connectionString(), "expected");
}

void tst_Storelink::unusableFileIsAnError_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");

    QTest::newRow("misspelt key") << QByteArray("[Storelink]\nConectionString=Provider=SQLite;Data Source=/x.db\n")
                                  << "ConectionString";
    // The two Chinese characters become GBK bytes that are not valid UTF-8. Calling the operator
    // by name gives the column a QByteArray instead of the encoder's proxy type.
    QTest::newRow("other encoding")
        << QStringEncoder("GBK").encode(u"[Storelink]\nConnectionString=Provider=SQLite;Data Source=/数据/x.db\n")
               .operator QByteArray()
        << "UTF-8";
    // The length is given because the first byte is NUL, which would otherwise end the text at
    // once.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe garbage", 12) << "UTF-8";
    QTest::newRow("a line of text") << QByteArray("[Storelink]\nhello\n") << "第 2 行";
    QTest::newRow("empty file") << QByteArray() << "没有 [Storelink]";
    QTest::newRow("another section") << QByteArray("[Database]\nConnectionString=Provider=SQLite;Data Source=/x.db\n")
                                     << "没有 [Storelink]";
    QTest::newRow("empty value") << QByteArray("[Storelink]\nConnectionString=\n") << "空";
    QTest::newRow("twice") << QByteArray("[Storelink]\nConnectionString=Provider=SQLite;Data Source=/a.db\n"
                                         "ConnectionString=Provider=SQLite;Data Source=/b.db\n")
                           << "第 3 行";
    // The third item, after Provider and Database, has no equals sign. The message gives its
    // position but must not repeat its text.
    QTest::newRow("unusable connection string")
        << QByteArray("[Storelink]\nConnectionString=Provider=PostgreSQL;Database=d;secret\n") << "第 3 项";
}

void tst_Storelink::unusableFileIsAnError()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    writeIni(file);
    try {
        StorelinkReader::connectionString();
        QFAIL("an unusable configuration was accepted");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(iniPath()), qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        QVERIFY(!e.message().contains(QLatin1String("secret")));
    }
}

void tst_Storelink::environmentOverridesTheIniFile()
{
    Vel::IniFile ini(iniPath());
    ini.writeString(QStringLiteral("Storelink"), QStringLiteral("ConnectionString"),
                    QStringLiteral("Provider=SQLite;Data Source=/from/ini.db"));
    QVERIFY(ini.flush());
    qputenv("VELMORA_DB", "Provider=SQLite;Data Source=/from/env.db");
    // Both sources hold a usable string here, so the result shows which one wins.
    QCOMPARE(StorelinkReader::connectionString(), QStringLiteral("Provider=SQLite;Data Source=/from/env.db"));
    // What the settings class wrote reads back whole.
    qunsetenv("VELMORA_DB");
    QCOMPARE(StorelinkReader::connectionString(), QStringLiteral("Provider=SQLite;Data Source=/from/ini.db"));
}

QTEST_GUILESS_MAIN(tst_Storelink)
#include "tst_storelink.moc"
