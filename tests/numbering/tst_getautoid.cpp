/*
 * Checks how document numbers are built from a rule in s_AutoID, the keys already stored in a
 * table, and the rule's counter LastNo. All tests share one database; init() empties the table
 * t_numbered and removes its rule, and a test then sets a rule, stores keys and asks for the next
 * number at a fixed time. Asking for a number does not use it up: the counter moves when a key is
 * saved. The process also remembers the last rule it saw, so several tests change the tables by
 * other means and expect the correct number anyway.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <numbering/TGetAutoObj.h>

#include <framework/data/TDMObj.h>
#include <framework/numbering/AutoIdCounter.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

#include <QtTest>

namespace {

struct Rule
{
    // The order of the fields matters, as the tests fill them by position. A number is put
    // together as qz, zz, hz, the running number in autoFormat, then wz; datePos names the part
    // that is a date picture.
    QString qz, zz, hz, autoFormat, wz, datePos;
    // -1 switches the rule on and 0 switches it off.
    int used = -1;
};

// Two fixed moments in neighbouring months, so the expected numbers do not depend on the day the
// test runs.
const QDateTime March(QDate(2024, 3, 15), QTime(10, 30));
const QDateTime April(QDate(2024, 4, 2), QTime(9, 0));

} // namespace

// addColumn() and QFETCH pass a Rule through Qt's meta types. The macro must stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(Rule)

class tst_GetAutoID : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void numbers_data();
    void numbers();
    void runningNumberContinuesAcrossMonths();
    void runningNumberGrowsPastItsPicture();
    void counter_data();
    void counter();
    void savedKeyMovesTheCounter_data();
    void savedKeyMovesTheCounter();
    void staleGuess_data();
    void staleGuess();
    void guessOfAnotherDatabase();
    void oneMomentPerNumber();
    void ruleForMissingTableIsADatabaseError();
    void deliveredRulesNameBusinessTables();

private:
    void setRule(const Rule &rule);
    void addKeys(const QStringList &keys);
    // Stores a number as a record's save does: the row, and the counter moved.
    void saveKey(const QString &key);
    QString next(const QDateTime &now, const QString &table = QStringLiteral("t_numbered"));
    // A null param means the statement has no placeholder to fill.
    void exec(const QString &sql, const QString &param = {});

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
};

void tst_GetAutoID::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    // Created once for all tests, so whatever a test leaves in other tables is still there for the
    // next one.
    VELMORA_TEST_DATABASE(m_db);
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    exec(QStringLiteral("create table t_numbered (b_id varchar(60) primary key)"));
}

void tst_GetAutoID::init()
{
    exec(QStringLiteral("delete from t_numbered"));
    // setRule() stores the name as "T_Numbered", so this condition and those in the tests count on
    // the database comparing names without regard to letter case.
    exec(QStringLiteral("delete from s_AutoID where TableName=:t"), QStringLiteral("t_numbered"));
}

void tst_GetAutoID::exec(const QString &sql, const QString &param)
{
    // The same query object serves all helpers and several tests. A test that holds a pointer to
    // it must set its SQL again after calling addKeys() or saveKey().
    Vel::SqlQuery *q = DMObj->q_update;
    q->setSql(sql);
    // Tests for null, not for empty: an empty string given as the parameter is still bound.
    if (!param.isNull())
        q->param(0).setString(param);
    q->execSql();
}

void tst_GetAutoID::setRule(const Rule &rule)
{
    Vel::SqlQuery *q = DMObj->q_update;
    q->setSql(QStringLiteral("insert into s_AutoID (TableName, ModuleName, qz, zz, hz, AutoFormat, wz, DatePos, used) "
                             "values (:TableName, :ModuleName, :qz, :zz, :hz, :AutoFormat, :wz, :DatePos, :used)"));
    // Bound by position below, so this list must keep the order of the first eight placeholders.
    // LastNo is not among the columns, which leaves the counter unset.
    const QStringList texts{QStringLiteral("T_Numbered"), QStringLiteral("测试"), rule.qz, rule.zz, rule.hz,
                            rule.autoFormat, rule.wz, rule.datePos};
    for (int i = 0; i < texts.size(); ++i)
        q->param(i).setString(texts.at(i));
    q->paramByName(QStringLiteral("used")).setInteger(rule.used);
    q->execSql();
}

void tst_GetAutoID::addKeys(const QStringList &keys)
{
    for (const QString &key : keys)
        exec(QStringLiteral("insert into t_numbered (b_id) values (:b_id)"), key);
}

void tst_GetAutoID::saveKey(const QString &key)
{
    addKeys({key});
    // The row is written first, then the counter is told. With addKeys() alone the counter would
    // not hear of the key, as with rows written by plain SQL.
    AutoIdCounter::of(DMObj->ADOConnection).noteSavedKey(QStringLiteral("t_numbered"), key);
}

QString tst_GetAutoID::next(const QDateTime &now, const QString &table)
{
    // A new object is made for each number, so what carries over between calls is the database and
    // the state kept by AutoIdCounter.
    TGetAutoObj numbering(table);
    numbering.setClock([now] { return now; });
    return numbering.BuildDocumentNo();
}

void tst_GetAutoID::numbers_data()
{
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");

    // Base rule for most rows: "BJ", the date 202403, "-" and four digits give BJ202403-0001 in
    // March 2024.
    const Rule quote{"BJ", "yyyymm", "-", "0000", "", "zz"};
    // Returns a changed copy, so each row states only where it differs and the base rule stays as
    // it is.
    auto with = [&quote](auto change) {
        Rule r = quote;
        change(r);
        return r;
    };

    QTest::newRow("rule off") << with([](Rule &r) { r.used = 0; }) << QStringList{"BJ202403-0001"} << "";
    QTest::newRow("empty table") << quote << QStringList{} << "BJ202403-0001";
    QTest::newRow("DatePos upper case") << with([](Rule &r) { r.datePos = "ZZ"; }) << QStringList{} << "BJ202403-0001";
    QTest::newRow("DatePos mixed case") << with([](Rule &r) { r.datePos = "Zz"; }) << QStringList{} << "BJ202403-0001";
    // When datePos names no part, the date picture is ordinary text and "yyyymm" appears in the
    // number unchanged.
    QTest::newRow("DatePos unknown") << with([](Rule &r) { r.datePos = "XZ"; }) << QStringList{} << "BJyyyymm-0001";
    QTest::newRow("DatePos empty") << with([](Rule &r) { r.datePos.clear(); }) << QStringList{} << "BJyyyymm-0001";
    // Here the date leads: "yymm" gives 2403, then "BJ", "-" and three digits, so 007 is followed
    // by 2403BJ-008.
    QTest::newRow("DatePos qz") << Rule{"yymm", "BJ", "-", "000", "", "qz"} << QStringList{"2403BJ-007"}
                                << "2403BJ-008";
    QTest::newRow("DatePos hz") << Rule{"BJ", "-", "yyyy", "000", "", "HZ"} << QStringList{} << "BJ-2024001";
    // The date follows the number. The stored key ends in 20240301 and the new one in 20240315,
    // yet the run 0005 is still found and continued as 0006.
    QTest::newRow("date in the tail") << Rule{"BJ", "", "", "0000", "yyyymmdd", "wz"}
                                      << QStringList{"BJ000520240301"} << "BJ000620240315";
    QTest::newRow("next after the largest") << quote << QStringList{"BJ202403-0001", "BJ202403-0012", "BJ202403-0003"}
                                            << "BJ202403-0013";
    QTest::newRow("hand-typed key without digits") << quote << QStringList{"BJ202403-0007", "手工编号", "ZZZ"}
                                                   << "BJ202403-0008";
    // The scan goes by position. The part before the number is nine characters long in both keys,
    // so 0100 counts in spite of the other prefix and gives 0101.
    QTest::newRow("hand-typed key with digits there") << quote << QStringList{"BJ202403-0007", "XX999999-0100"}
                                                      << "BJ202403-0101";
    QTest::newRow("copied key") << quote << QStringList{"BJ202403-0003", "BJ202403-0003复制"} << "BJ202403-0004";
    // The added text shifts the key by two characters. Even read from the tenth character it
    // yields just the 3 of the month, so 0003 stays the largest.
    QTest::newRow("key copied in front") << quote << QStringList{"BJ202403-0003", "复制BJ202403-0003"}
                                         << "BJ202403-0004";
    QTest::newRow("only keys without digits") << quote << QStringList{"复制", "BJ202403-"} << "BJ202403-0001";
    QTest::newRow("past 9999") << quote << QStringList{"BJ202403-9999"} << "BJ202403-10000";
    // As text "9999" sorts above "10000", so the largest key has to be found by number. The
    // picture sets the least width, not the greatest.
    QTest::newRow("past 10000") << quote << QStringList{"BJ202403-9999", "BJ202403-10000"} << "BJ202403-10001";
    QTest::newRow("hash picture") << Rule{"S", "", "", "#", "", ""} << QStringList{"S5", "S12", "S9"} << "S13";
    // Quoted text in the picture is copied as it stands and moves the digits to the right: after
    // "S" and "No." the number 0041 begins at the fifth character.
    QTest::newRow("quoted picture") << Rule{"S", "", "", "'No.'0000", "", ""} << QStringList{"SNo.0041"}
                                    << "SNo.0042";
    QTest::newRow("text after the number") << Rule{"S", "", "", "000'号'", "", ""} << QStringList{"S041号"}
                                           << "S042号";
    QTest::newRow("empty picture") << Rule{"X", "", "", "", "", ""} << QStringList{"X7"} << "X8";
    // The tail "9" is itself a digit. Reading A079 to its end would give 79; without the tail it
    // is 07, so the next number is 08 and the key A089.
    QTest::newRow("digits in the tail") << Rule{"A", "", "", "00", "9", ""} << QStringList{"A079"} << "A089";
    // As text "A9X" sorts above "A10", but the numbers are 9 and 10, so 11 follows.
    QTest::newRow("larger number below other text") << Rule{"A", "", "", "0", "", ""} << QStringList{"A9X", "A10"}
                                                    << "A11";
    QTest::newRow("largest number in a longer key") << Rule{"A", "", "", "0", "", ""} << QStringList{"A10", "A12复制"}
                                                    << "A13";
    QTest::newRow("leading zeros") << Rule{"A", "", "", "0", "", ""} << QStringList{"A0009", "A12", "A011"} << "A13";
    // The run of 19 digits is not counted as a running number. The largest one left is 5, and the
    // picture "00" makes it 06.
    QTest::newRow("overlong run skipped") << Rule{"A", "", "", "00", "", ""}
                                          << QStringList{"A5", "A1234567890123456789"} << "A06";
}

void tst_GetAutoID::numbers()
{
    QFETCH(Rule, rule);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    // The counter is unset at this point, so these rows test the number found by scanning the
    // stored keys.
    setRule(rule);
    addKeys(keys);
    QCOMPARE(next(March), expected);
}

void tst_GetAutoID::runningNumberContinuesAcrossMonths()
{
    setRule({"BJ", "yyyymm", "-", "0000", "", "zz"});
    // A table without a rule gets an empty string, not an error.
    QCOMPARE(next(March, QStringLiteral("b_without_rule")), QString());
    // The date part changes with the month while the running number goes on: April starts at 0003,
    // not at 0001.
    const QList<QPair<QDateTime, QString>> steps{
        {March, "BJ202403-0001"}, {March, "BJ202403-0002"}, {April, "BJ202404-0003"}, {April, "BJ202404-0004"}};
    for (const auto &[now, expected] : steps) {
        const QString number = next(now, QStringLiteral("t_NUMBERED")); // the rule's name in any case
        QCOMPARE(number, expected);
        saveKey(number);
    }
}

void tst_GetAutoID::runningNumberGrowsPastItsPicture()
{
    setRule({"", "", "", "0000", "", ""});
    // Written without telling the counter, so the first number comes from the scan and the later
    // ones from the counter that saveKey() moves.
    addKeys({"9998"});
    for (const QString expected : {"9999", "10000", "10001", "10002"}) {
        const QString number = next(March);
        QCOMPARE(number, expected);
        saveKey(number);
    }
}

void tst_GetAutoID::counter_data()
{
    // A QVariant, because an unset counter (NULL) and a counter at 0 are different cases.
    QTest::addColumn<QVariant>("lastNo");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qint64>("counterAfter");

    // The scan finds 7 and stores it as the counter. Number 8 is merely offered, so the counter
    // stays at 7 until a key is saved.
    QTest::newRow("unknown: seeded by a scan") << QVariant() << QStringList{"BJ202403-0007"} << "BJ202403-0008" << 7ll;
    QTest::newRow("unknown, empty table") << QVariant() << QStringList{} << "BJ202403-0001" << 0ll;
    QTest::newRow("in step") << QVariant(7) << QStringList{"BJ202403-0007"} << "BJ202403-0008" << 7ll;
    // The counter wins over a smaller largest key: 12 gives 0013 although the table ends at 7.
    QTest::newRow("ahead: deleted numbers are not offered again") << QVariant(12) << QStringList{"BJ202403-0007"}
                                                                   << "BJ202403-0013" << 12ll;
    // Counter 2 leads to 0003, which is taken. The scan that follows finds 9, sets the counter to
    // it and offers 0010.
    QTest::newRow("behind: rows written by SQL") << QVariant(2)
                                                 << QStringList{"BJ202403-0003", "BJ202403-0004", "BJ202403-0009"}
                                                 << "BJ202403-0010" << 9ll;
    // Here 0003 is free, so no scan takes place. The larger key 0009 goes unnoticed and the
    // counter stays at 2.
    QTest::newRow("behind, the next number free") << QVariant(2) << QStringList{"BJ202403-0009"} << "BJ202403-0003"
                                                   << 2ll;
    // Only a taken number makes the numbering look again: a row written by
    // SQL under another date part leaves the counter behind.
    QTest::newRow("behind, under another date") << QVariant(0) << QStringList{"BJ202402-0001"} << "BJ202403-0001"
                                                << 0ll;
}

void tst_GetAutoID::counter()
{
    QFETCH(QVariant, lastNo);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    QFETCH(qint64, counterAfter);
    setRule({"BJ", "yyyymm", "-", "0000", "", "zz"});
    Vel::SqlQuery *q = DMObj->q_update;
    q->setSql(QStringLiteral("update s_AutoID set LastNo=:LastNo where TableName='t_numbered'"));
    // An invalid QVariant is written as NULL, a valid one as a 64-bit integer.
    q->param(0).setValue(lastNo.isValid() ? QVariant(lastNo.toLongLong()) : QVariant());
    q->execSql();
    addKeys(keys);
    QCOMPARE(next(March), expected);
    // addKeys() has put its own statement into this shared query object, so the SQL is set anew
    // before reading.
    q->setSql(QStringLiteral("select LastNo from s_AutoID where TableName='t_numbered'"));
    q->open();
    QCOMPARE(q->field(0).asInteger(), counterAfter);
    // Tells a stored 0 from NULL, which matters in the rows that expect 0: the seeded counter must
    // really have been written.
    QVERIFY(!q->field(0).isNull());
}

void tst_GetAutoID::savedKeyMovesTheCounter_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("counterAfter");

    QTest::newRow("the rule's number") << "BJ202403-0020" << 20ll;
    // The date part may be any digits, so a key from an earlier month moves the counter as well.
    QTest::newRow("another month") << "BJ202312-0030" << 30ll;
    QTest::newRow("prefix in another case") << "bj202403-0040" << 40ll;
    QTest::newRow("past the picture's digits") << "BJ202403-10058" << 10058ll;
    // 7 is the value set before the save, so it means the key was ignored, here because of its
    // prefix.
    QTest::newRow("another prefix") << "CY202403-0050" << 7ll;
    QTest::newRow("letters in the date part") << "BJ2024AB-0060" << 7ll;
    QTest::newRow("text before the prefix") << "复制BJ202403-0070" << 7ll;
    QTest::newRow("another infix") << "BJ202403/0080" << 7ll;
    // Six characters do not even fill the nine that come before the running number.
    QTest::newRow("shorter than the rule") << "BJ2024" << 7ll;
}

// Only a key shaped as the rule's numbers moves the shared counter: digits
// that merely sit where the running number sits do not.
void tst_GetAutoID::savedKeyMovesTheCounter()
{
    QFETCH(QString, key);
    QFETCH(qint64, counterAfter);
    setRule({"BJ", "yyyymm", "-", "0000", "", "zz"});
    // A start value below all the keys' numbers, so a counter that moved can be told from one that
    // did not.
    exec(QStringLiteral("update s_AutoID set LastNo=7 where TableName='t_numbered'"));
    saveKey(key);
    Vel::SqlQuery *q = DMObj->q_update;
    q->setSql(QStringLiteral("select LastNo from s_AutoID where TableName='t_numbered'"));
    q->open();
    QCOMPARE(q->field(0).asInteger(), counterAfter);
}

void tst_GetAutoID::staleGuess_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");

    // The %1 is filled in for each row with the change to make, so a row reads as what another
    // program did to the rule or the table.
    const QString rule = QStringLiteral("update s_AutoID set %1 where TableName='t_numbered'");
    const QString key = QStringLiteral("insert into t_numbered (b_id) values ('%1')");
    QTest::newRow("unchanged") << QStringList() << March << "BJ202403-0002";
    QTest::newRow("counter moved") << QStringList{rule.arg("LastNo=20")} << March << "BJ202403-0021";
    // Counter 20 leads to 0021, which is stored already, so the next free number is 0022.
    QTest::newRow("counter moved, its next number stored")
        << QStringList{rule.arg("LastNo=20"), key.arg("BJ202403-0021")} << March << "BJ202403-0022";
    // With the counter gone the keys are scanned: 0001 from the setup and 0007 from here, so 0008
    // follows.
    QTest::newRow("counter forgotten, keys written past it")
        << QStringList{rule.arg("LastNo=null"), key.arg("BJ202403-0007")} << March << "BJ202403-0008";
    QTest::newRow("prefix edited") << QStringList{rule.arg("qz='XJ'")} << March << "XJ202403-0002";
    QTest::newRow("prefix edited in case only") << QStringList{rule.arg("qz='bj'")} << March << "bj202403-0002";
    QTest::newRow("picture edited") << QStringList{rule.arg("AutoFormat='000'")} << March << "BJ202403-002";
    // Now qz is the date picture and gives 2403, while zz is no longer one and stays as the text
    // "yyyymm".
    QTest::newRow("date moved to the prefix") << QStringList{rule.arg("qz='yymm', DatePos='QZ'")} << March
                                              << "2403yyyymm-0002";
    QTest::newRow("rule off") << QStringList{rule.arg("used=0")} << March << "";
    QTest::newRow("rule removed") << QStringList{"delete from s_AutoID where TableName='t_numbered'"} << March << "";
    QTest::newRow("guessed number stored") << QStringList{key.arg("BJ202403-0002")} << March << "BJ202403-0003";
    QTest::newRow("next month") << QStringList() << April << "BJ202404-0002";
    QTest::newRow("next month's number stored") << QStringList{key.arg("BJ202404-0002")} << April << "BJ202404-0003";
    // The running number 2 is used in March, but the whole key counts: BJ202404-0002 is still
    // free.
    QTest::newRow("last month's number stored") << QStringList{key.arg("BJ202403-0002")} << April << "BJ202404-0002";
}

// The process remembers the rule it saw last and guesses the next number
// from it; whatever changed behind its back, the number is the right one.
void tst_GetAutoID::staleGuess()
{
    QFETCH(QStringList, changes);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    setRule({"BJ", "yyyymm", "-", "0000", "", "zz"});
    saveKey(next(March));
    // The first save must have left a remembered rule with counter 1. Without it the changes below
    // would have no stale guess to be tested against.
    const std::optional<AutoIdRule> guess = AutoIdCounter::of(DMObj->ADOConnection).lastSeen(QStringLiteral("t_numbered"));
    QVERIFY(guess);
    QCOMPARE(guess->lastNo.value_or(0), 1ll);

    // Statements sent this way go past AutoIdCounter, so what the process remembers is out of date
    // when the next number is asked for.
    SqlFixture elsewhere(*m_db); // as another program would
    for (const QString &change : changes)
        elsewhere.exec(change);
    QCOMPARE(next(now), expected);
}

// Two databases with the same table and rule: each number comes from its own.
void tst_GetAutoID::guessOfAnotherDatabase()
{
    setRule({"BJ", "yyyymm", "-", "0000", "", "zz"});
    saveKey(next(March));
    QString there;
    {
        const std::unique_ptr<TestDatabase> other = TestDatabase::create();
        QObject owner;
        // From here to the end of the block the helpers work on the second database, which is why
        // the table and the rule are set up again.
        CreateDataModule(&owner);
        exec(QStringLiteral("create table t_numbered (b_id varchar(60) primary key)"));
        setRule({"BJ", "yyyymm", "-", "0000", "", "zz"});
        addKeys({"BJ202403-0001", "BJ202403-0002"});
        // Counter 1 leads to 0002, which is stored here, so the answer is 0003. The first database
        // has the same counter but only 0001, so its next number is 0002.
        exec(QStringLiteral("update s_AutoID set LastNo=1 where TableName='t_numbered'"));
        there = next(March);
    }
    // Switched back before any comparison: a failing QCOMPARE leaves the function at once, and the
    // later tests need the first database to be current.
    m_db->makeCurrent();
    QCOMPARE(there, QStringLiteral("BJ202403-0003"));
    QCOMPARE(next(March), QStringLiteral("BJ202403-0002"));
}

// The month turns while a number is made: the number and its check show
// the same moment.
void tst_GetAutoID::oneMomentPerNumber()
{
    setRule({"BJ", "yyyymm", "-", "0000", "", "zz"});
    saveKey(next(March));
    // The April key is the trap: a number made in March but checked with an April date would find
    // 0002 taken and move on to 0003.
    addKeys({"BJ202404-0002"});
    QList<QDateTime> moments{March, April};
    TGetAutoObj numbering(QStringLiteral("t_numbered"));
    // The first reading gives March and each later one April, since the last moment stays in the
    // list.
    numbering.setClock([&moments] { return moments.size() > 1 ? moments.takeFirst() : moments.first(); });
    QCOMPARE(numbering.BuildDocumentNo(), QStringLiteral("BJ202403-0002"));
}

void tst_GetAutoID::ruleForMissingTableIsADatabaseError()
{
    Vel::SqlQuery *q = DMObj->q_update;
    q->setSql(QStringLiteral("insert into s_AutoID (TableName, qz, AutoFormat, used) values (:t, 'N', '000', -1)"));
    q->param(0).setString(QStringLiteral("t_nowhere"));
    q->execSql();
    // A rule whose table does not exist must raise an error. An empty result would look the same
    // as having no rule.
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, next(March, QStringLiteral("t_nowhere")));
    // A name with SQL in it never reaches a statement.
    q->param(0).setString(QStringLiteral("t_numbered; delete from s_AutoID"));
    // Runs the same insert again with another name, so it counts on the numbering call having left
    // this query's statement in place.
    q->execSql();
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, next(March, QStringLiteral("t_numbered; delete from s_AutoID")));
    q->setSql(QStringLiteral("select count(*) from s_AutoID"));
    q->open();
    // The two rules added here and the delivered ones are still there, so the delete inside the
    // name was not executed.
    QVERIFY(q->field(0).asInteger() > 2);
}

void tst_GetAutoID::deliveredRulesNameBusinessTables()
{
    Vel::SqlQuery *q = DMObj->q_update;
    q->setSql(QStringLiteral("select TableName, DatePos, used from s_AutoID where TableName=:t"));
    // Asks in lower case and expects exactly one rule, stored in its own spelling "WX_Quote" and
    // switched on.
    q->param(0).setString(QStringLiteral("wx_quote"));
    q->open();
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->fieldByName(QStringLiteral("TableName")).asString(), QStringLiteral("WX_Quote"));
    QVERIFY(q->fieldByName(QStringLiteral("used")).asBool());
}

QTEST_MAIN(tst_GetAutoID)
#include "tst_getautoid.moc"
