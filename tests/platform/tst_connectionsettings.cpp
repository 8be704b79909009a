/*
 * Checks ConnectionSettings::parse() from both sides: strings it must take apart into a dialect
 * and a location, and strings it must refuse with a DatabaseError. Refused rows carry the word
 * "secret" where a user's password or a stray value could stand, and refused() checks that no
 * message repeats it.
 */
#include <platform/connection/ConnectionSettings.h>
#include <platform/core/DatabaseError.h>

#include <QtTest>

using namespace Vel;

class tst_ConnectionSettings : public QObject
{
    Q_OBJECT

private slots:
    void valid_data();
    void valid();
    void refused_data();
    void refused();
};

void tst_ConnectionSettings::valid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("location");
    QTest::newRow("sqlite") << "Provider=SQLite;Data Source=/tmp/a.db" << int(SqlDialect::SQLite) << "/tmp/a.db";
    // The semicolon at the end adds no empty third item, and the blank inside the path survives
    // the trimming around it.
    QTest::newRow("keys any case, blanks")
        << " provider = sqlite ; DATA SOURCE = /tmp/b c.db ;" << int(SqlDialect::SQLite) << "/tmp/b c.db";
    QTest::newRow("postgres") << "Provider=PostgreSQL;Host=db1;Port=5433;Database=velmora;User ID=clerk"
                              << int(SqlDialect::PostgreSQL) << "velmora";
    // A service stands in for the database name, so database() stays empty. Dots, hyphens,
    // underscores and digits are allowed in it.
    QTest::newRow("postgres service") << "Provider=PostgreSQL;Service=velmora-2.main_db" << int(SqlDialect::PostgreSQL)
                                      << "";
}

void tst_ConnectionSettings::valid()
{
    QFETCH(QString, text);
    QFETCH(int, dialect);
    QFETCH(QString, location);
    const ConnectionSettings s = ConnectionSettings::parse(text);
    QCOMPARE(int(s.dialect()), dialect);
    // One column serves both dialects: the file for SQLite, the database name for PostgreSQL.
    QCOMPARE(s.dialect() == SqlDialect::SQLite ? s.sqliteFile() : s.database(), location);
}

void tst_ConnectionSettings::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("empty") << "" << "Provider";
    QTest::newRow("unknown provider") << "Provider=secret;Data Source=x" << "只支持 SQLite 和 PostgreSQL";
    QTest::newRow("no equals") << "Provider=SQLite;secret" << "第 2 项";
    QTest::newRow("sqlite without file") << "Provider=SQLite" << "Data Source";
    // Items count from 1, so the unknown key after Provider and Data Source is the third.
    QTest::newRow("unknown key") << "Provider=SQLite;Data Source=a;secret=3" << "第 3 项";
    QTest::newRow("key of the other provider") << "Provider=SQLite;Data Source=a;Host=h" << "host";
    QTest::newRow("postgres without database") << "Provider=PostgreSQL;Host=h" << "Database";
    // Port numbers end at 65535.
    QTest::newRow("bad port") << "Provider=PostgreSQL;Database=d;Port=99999" << "Port";
    QTest::newRow("password") << "Provider=PostgreSQL;Database=d;Password=secret" << "密码";
    // In a libpq connection string a blank ends a value, so the rest of this one would be read as
    // a password option.
    QTest::newRow("service carrying an option")
        << "Provider=PostgreSQL;Service=velmora password=secret" << "Service";
    QTest::newRow("service carrying a quoted option")
        << "Provider=PostgreSQL;Service=v' application_name='secret" << "Service";
}

void tst_ConnectionSettings::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, messagePart);
    try {
        ConnectionSettings::parse(text);
        QFAIL("accepted");
    } catch (const DatabaseError &e) {
        // Case is ignored because a message may show a key in lower case, as the "host" row
        // expects.
        QVERIFY2(e.message().contains(messagePart, Qt::CaseInsensitive), qPrintable(e.message()));
        QVERIFY(!e.message().contains(QStringLiteral("secret"))); // never echo a password
    }
}

QTEST_GUILESS_MAIN(tst_ConnectionSettings)
#include "tst_connectionsettings.moc"
