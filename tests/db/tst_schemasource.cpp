/*
 * Checks how schema text becomes statements and how those become SQL for SQLite and PostgreSQL.
 * SchemaSource::parse() splits a text into tables, views and other statements, a ColumnBlocks
 * object carries shared column lists from one call to the next, and DialectWriter turns a parsed
 * table into the SQL of one database. RowFile::parse() is tested beside them with tab-separated
 * cells. The tests work on short texts in memory, apart from the last, which loads the delivered
 * source as a whole.
 */
#include <db/builder/DialectWriter.h>
#include <db/builder/RowFile.h>
#include <db/builder/SchemaSource.h>

#include <platform/core/VelmoraError.h>

#include <QtTest>

class tst_SchemaSource : public QObject
{
    Q_OBJECT

private slots:
    void parsesTablesViewsAndIndexes();
    void categoryTableShorthand();
    void columnBlocks();
    void unknownColumnBlockIsRefused();
    void unknownColumnTypeIsRefused();
    void dialectTypes_data();
    void dialectTypes();
    void rowFileCells();
    void rowFileWithWrongCellCountIsRefused();
    void deliveredSourceLoads();
};

void tst_SchemaSource::parsesTablesViewsAndIndexes()
{
    // Two semicolons here must not end a statement: the one in the comment and the one inside the
    // quoted literal. Otherwise the count would not be 3, or the view's text would not end in ';'.
    const auto statements = SchemaSource::parse(QStringLiteral(R"(
-- a comment; with a semicolon
create table t_a (
    b_id    text primary key,
    amount  num default 0,
    flag    flag default -1,
    primary key (b_id)
);
create index ix_a on t_a (amount);
create view v_a as select b_id from t_a where b_id <> ';';
)"),
                                                QStringLiteral("x.sql"));
    QCOMPARE(statements.size(), 3);
    QCOMPARE(statements.at(0).kind, SchemaSource::Statement::Kind::Table);
    QCOMPARE(statements.at(0).name, QStringLiteral("t_a"));
    QCOMPARE(statements.at(0).columns.size(), 3);
    QCOMPARE(statements.at(0).columns.at(1).type, QStringLiteral("num"));
    // rest holds what follows the type: "flag default -1" splits into the type flag and the rest
    // "default -1".
    QCOMPARE(statements.at(0).columns.at(2).rest, QStringLiteral("default -1"));
    QCOMPARE(statements.at(0).constraints, QStringList{QStringLiteral("primary key (b_id)")});
    QCOMPARE(statements.at(1).kind, SchemaSource::Statement::Kind::Other);
    QCOMPARE(statements.at(2).kind, SchemaSource::Statement::Kind::View);
    QVERIFY(statements.at(2).text.endsWith(QStringLiteral("';'")));
}

void tst_SchemaSource::categoryTableShorthand()
{
    const auto statements =
        SchemaSource::parse(QStringLiteral("create category table x_bmfl;"), QStringLiteral("x.sql"));
    QCOMPARE(statements.size(), 1);
    const SchemaSource::Statement &st = statements.first();
    QCOMPARE(st.kind, SchemaSource::Statement::Kind::Table);
    QCOMPARE(st.name, QStringLiteral("x_bmfl"));
    // The shorthand names no columns, so the parser has to supply all 17. Their order is part of
    // the check.
    QStringList names;
    for (const SchemaSource::Column &c : st.columns)
        names << c.name;
    QCOMPARE(names, QStringList({"b_id", "mc_a", "bm_b", "mc_b", "js", "bm_1_b", "bm_2_b", "bm_3_b", "bm_4_b",
                                 "bm_5_b", "bm_6_b", "mc_1_b", "mc_2_b", "mc_3_b", "mc_4_b", "mc_5_b", "mc_6_b"}));
    QCOMPARE(st.columns.at(4).type, QStringLiteral("int"));
    QCOMPARE(st.columns.at(0).rest, QStringLiteral("primary key"));
}

// A block stands for its columns where the table names it, blocks of an
// earlier file included.
void tst_SchemaSource::columnBlocks()
{
    SchemaSource::ColumnBlocks blocks;
    // The returned statements are ignored: this call is made for what it leaves in blocks, which
    // the next parse reads.
    SchemaSource::parse(QStringLiteral("create column block head (a text not null, b int);"), QStringLiteral("1.sql"),
                        blocks);
    const auto statements = SchemaSource::parse(QStringLiteral(R"(
create column block Tail (y num, z date);
create table t (k text, like head, m num, like TAIL, primary key (k, b));
)"),
                                                QStringLiteral("2.sql"), blocks);
    // A block makes no statement of its own, so Tail and t together count as one. The table finds
    // Tail as TAIL, so block names ignore case.
    QCOMPARE(statements.size(), 1);
    const SchemaSource::Statement &st = statements.first();
    // trimmed() drops the blank that the pattern leaves behind a column with an empty rest, as in
    // "k text ".
    QStringList columns;
    for (const SchemaSource::Column &c : st.columns)
        columns << QStringLiteral("%1 %2 %3").arg(c.name, c.type, c.rest).trimmed();
    QCOMPARE(columns, QStringList({"k text", "a text not null", "b int", "m num", "y num", "z date"}));
    QCOMPARE(st.constraints, QStringList{QStringLiteral("primary key (k, b)")});
    QCOMPARE(DialectWriter(Vel::SqlDialect::SQLite).statement(st),
             QStringLiteral("create table t (\n    k text collate nocase,\n    a text collate nocase not null,\n"
                            "    b integer,\n    m numeric(18,4),\n    y numeric(18,4),\n    z date,\n"
                            "    primary key (k, b)\n)"));
}

void tst_SchemaSource::unknownColumnBlockIsRefused()
{
    // The block is created after the table that names it, and a name counts only once it has been
    // defined. The message must name the block, hence the catch.
    try {
        SchemaSource::parse(QStringLiteral("create table t (k text, like later);\ncreate column block later (a text);"),
                            QStringLiteral("x.sql"));
        QFAIL("accepted");
    } catch (const Vel::VelmoraError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("later")), qPrintable(e.message()));
    }
}

void tst_SchemaSource::unknownColumnTypeIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError,
                             SchemaSource::parse(QStringLiteral("create table t (a varchar(10))"), QStringLiteral("x")));
}

void tst_SchemaSource::dialectTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    QTest::newRow("text") << "text" << "text collate nocase" << "citext";
    QTest::newRow("flag") << "flag" << "integer" << "integer";
    QTest::newRow("bigint") << "bigint" << "bigint" << "bigint";
    QTest::newRow("num") << "num" << "numeric(18,4)" << "numeric(18,4)";
    QTest::newRow("date") << "date" << "date" << "date";
    QTest::newRow("datetime") << "datetime" << "timestamp" << "timestamp";
    QTest::newRow("blob") << "blob" << "blob" << "bytea";
}

void tst_SchemaSource::dialectTypes()
{
    QFETCH(QString, type);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    QCOMPARE(DialectWriter(Vel::SqlDialect::SQLite).columnType(type), sqlite);
    QCOMPARE(DialectWriter(Vel::SqlDialect::PostgreSQL).columnType(type), postgres);
}

void tst_SchemaSource::rowFileCells()
{
    // \N is a null cell, \n and \t inside a cell are a line break and a tab, and base64:AAEC
    // decodes to the bytes 0, 1 and 2. The empty last line makes no row.
    const RowFile f = RowFile::parse(QStringLiteral("a\tb\tc\n\\N\tline\\none\\ttab\tbase64:AAEC\n\n"),
                                     QStringLiteral("x.tsv"));
    QCOMPARE(f.columns, QStringList({"a", "b", "c"}));
    QCOMPARE(f.rows.size(), 1);
    QVERIFY(f.rows.at(0).at(0).isNull());
    QCOMPARE(f.rows.at(0).at(1).toString(), QStringLiteral("line\none\ttab"));
    // The length is given because the first byte is zero; without it the expected array would end
    // there and be empty.
    QCOMPARE(f.rows.at(0).at(2).toByteArray(), QByteArray("\x00\x01\x02", 3));
}

void tst_SchemaSource::rowFileWithWrongCellCountIsRefused()
{
    try {
        // The header has two columns and the row one cell. The error has to name the file, so that
        // a bad row can be found.
        RowFile::parse(QStringLiteral("a\tb\n1\n"), QStringLiteral("x.tsv"));
        QFAIL("accepted");
    } catch (const Vel::VelmoraError &e) {
        QVERIFY(e.message().contains(QStringLiteral("x.tsv")));
    }
}

void tst_SchemaSource::deliveredSourceLoads()
{
    const SchemaSource source = SchemaSource::load();
    for (const char *t : {"s_columnlib", "s_module", "b_user_qx", "s_Log", "s_Expression", "b_user"})
        QVERIFY2(source.table(QString::fromLatin1(t)), t);
    QVERIFY(!source.systemRows().isEmpty());
}

// Nothing here needs a window, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_SchemaSource)
#include "tst_schemasource.moc"
