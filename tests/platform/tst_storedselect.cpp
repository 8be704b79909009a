#include <platform/StoredSelect.h>

#include <QtTest>

using Vel::StoredSelect;

class tst_StoredSelect : public QObject
{
    Q_OBJECT

private slots:
    void singleSelect_data();
    void singleSelect();
};

void tst_StoredSelect::singleSelect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("single");

    QTest::newRow("plain") << "select 1 from t where b_id=:b_id" << true;
    QTest::newRow("any case, over lines") << "\n  SeLeCt a\nfrom t\n" << true;
    QTest::newRow("trailing semicolons") << "select a from t ;; " << true;
    QTest::newRow("leading comments") << "-- rule\n/* why */ select a from t" << true;
    QTest::newRow("semicolon in a string") << "select a from t where m='x;y'" << true;
    QTest::newRow("semicolon in a doubled quote") << "select a from t where m='it''s;'" << true;
    QTest::newRow("semicolon in a comment") << "select a from t -- a; b\n" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("comment only") << "-- select 1" << false;
    QTest::newRow("delete") << "delete from t where b_id=:b_id" << false;
    QTest::newRow("update") << "update t set a=1" << false;
    QTest::newRow("two statements") << "select 1; delete from t" << false;
    QTest::newRow("second statement after a comment") << "select 1 /* ; */; drop table t" << false;
    QTest::newRow("a word that starts with select") << "selector from t" << false;
    // A WITH query passes the syntax check; the read-only run refuses its writes.
    QTest::newRow("with clause") << "with x as (select a from t) select * from x" << true;
    QTest::newRow("a word that starts with with") << "without from t" << false;
}

void tst_StoredSelect::singleSelect()
{
    QFETCH(QString, sql);
    QFETCH(bool, single);
    QCOMPARE(StoredSelect::isSingleSelect(sql), single);
}

QTEST_MAIN(tst_StoredSelect)
#include "tst_storedselect.moc"
