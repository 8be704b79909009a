/*
 * Checks the ini file class, the program's paths, library lookup and the session's user. The
 * configuration directory is the one TestIsolation provides, and the path tests compare against
 * it.
 */
#include <tests/support/TestIsolation.h>

#include <platform/core/Session.h>
#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>
#include <platform/system/LibraryLoader.h>

#include <QSignalSpy>
#include <QtTest>

using namespace Vel;

class tst_SettingsFiles : public QObject
{
    Q_OBJECT

private slots:
    void iniRoundTripAndDefaults();
    void configOverrideHoldsProgramFiles();
    void librariesComeFromTheProgramDirectory();
    void sessionHoldsTheUser();

private:
    // A plain member, so the isolation is in place before the first test asks AppPaths for a
    // directory.
    TestIsolation m_isolation;
};

void tst_SettingsFiles::iniRoundTripAndDefaults()
{
    const QString file = AppPaths::configFile(QStringLiteral("global.ini"));
    {
        // This object is gone before the next one opens the file, so the name read back there must
        // have come through the file.
        IniFile ini(file);
        QCOMPARE(ini.readString(QStringLiteral("global"), QStringLiteral("UserID"), QStringLiteral("defalt")),
                 QStringLiteral("defalt"));
        ini.writeString(QStringLiteral("global"), QStringLiteral("UserID"), QStringLiteral("张三"));
        QVERIFY(ini.flush());
    }
    IniFile again(file);
    QCOMPARE(again.readString(QStringLiteral("global"), QStringLiteral("UserID")), QStringLiteral("张三"));
    again.removeKey(QStringLiteral("global"), QStringLiteral("UserID"));
    QCOMPARE(again.readString(QStringLiteral("global"), QStringLiteral("UserID"), QStringLiteral("d")),
             QStringLiteral("d"));
}

void tst_SettingsFiles::configOverrideHoldsProgramFiles()
{
    QCOMPARE(AppPaths::configDir(), QDir::cleanPath(m_isolation.configDir()));
    QCOMPARE(AppPaths::programFile(QStringLiteral("global.ini")),
             QDir::cleanPath(m_isolation.configDir()) + QStringLiteral("/global.ini"));
}

void tst_SettingsFiles::librariesComeFromTheProgramDirectory()
{
    // A library is asked for by its bare name; the directory and the .so ending are added.
    QCOMPARE(LibraryLoader::pathOf(QStringLiteral("Storelink")),
             QCoreApplication::applicationDirPath() + QStringLiteral("/Storelink.so"));
    // Constructing a loader for a library that does not exist does not fail; resolve returns null
    // and errorString says why.
    LibraryLoader missing(QStringLiteral("NoSuchLibrary"));
    QVERIFY(!missing.resolve("anything"));
    QVERIFY(!missing.errorString().isEmpty());
}

void tst_SettingsFiles::sessionHoldsTheUser()
{
    QSignalSpy spy(&Session::instance(), &Session::userChanged);
    Session::instance().setUserId(QStringLiteral("admin"));
    QVERIFY(Session::instance().isLoggedIn());
    Session::instance().setUserId(QStringLiteral("admin"));
    Session::instance().clear();
    QVERIFY(!Session::instance().isLoggedIn());
    // Two signals for three calls: setting admin and clearing it each send one, while setting the
    // same user again sends none.
    QCOMPARE(spy.count(), 2);
}

QTEST_GUILESS_MAIN(tst_SettingsFiles)
#include "tst_settingsfiles.moc"
