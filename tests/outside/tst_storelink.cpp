#include <tests/support/TestIsolation.h>

#include <framework/StorelinkReader.h>

#include <platform/AppPaths.h>
#include <platform/IniFile.h>

#include <QtTest>

class tst_Storelink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void demoDatabaseByDefault();
    void iniFileNamesTheDatabase();
    void environmentOverridesTheIniFile();

private:
    TestIsolation m_isolation;
    QTemporaryDir m_home;
};

void tst_Storelink::init()
{
    qunsetenv("VELMORA_DB");
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    QFile::remove(Vel::AppPaths::configFile(QStringLiteral("storelink.ini")));
}

void tst_Storelink::demoDatabaseByDefault()
{
    QCOMPARE(StorelinkReader::connectionString(),
             QStringLiteral("Provider=SQLite;Data Source=%1/Velmora/velmora-demo.db").arg(m_home.path()));
}

void tst_Storelink::iniFileNamesTheDatabase()
{
    Vel::IniFile ini(Vel::AppPaths::configFile(QStringLiteral("storelink.ini")));
    ini.writeString(QStringLiteral("Storelink"), QStringLiteral("ConnectionString"),
                    QStringLiteral("Provider=PostgreSQL;Host=db;Database=velmora;User ID=clerk"));
    QVERIFY(ini.flush());
    QCOMPARE(StorelinkReader::connectionString(),
             QStringLiteral("Provider=PostgreSQL;Host=db;Database=velmora;User ID=clerk"));
}

void tst_Storelink::environmentOverridesTheIniFile()
{
    Vel::IniFile ini(Vel::AppPaths::configFile(QStringLiteral("storelink.ini")));
    ini.writeString(QStringLiteral("Storelink"), QStringLiteral("ConnectionString"),
                    QStringLiteral("Provider=SQLite;Data Source=/from/ini.db"));
    QVERIFY(ini.flush());
    qputenv("VELMORA_DB", "Provider=SQLite;Data Source=/from/env.db");
    QCOMPARE(StorelinkReader::connectionString(), QStringLiteral("Provider=SQLite;Data Source=/from/env.db"));
}

QTEST_GUILESS_MAIN(tst_Storelink)
#include "tst_storelink.moc"
