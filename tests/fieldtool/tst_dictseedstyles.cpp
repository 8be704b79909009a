/*
 * Tests how the Dictseed tool chooses fill values for fields and how it keeps those choices in a
 * file. FillStyle turns a style number, its texts and a field position into a value; StyleFile
 * saves a list of such styles with two free texts and loads them back by field name. Most tests
 * save and then load through StyleFile, and some also read the raw file to check its layout or
 * that it is unchanged. The last test covers LookupDelegate, which maps a chosen text to the value
 * to store.
 */
#include <tests/support/FileSizeLimit.h>
#include <tests/support/TestIsolation.h>

#include <fieldtool/FillStyle.h>
#include <fieldtool/LookupDelegate.h>
#include <fieldtool/StyleFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

class tst_DictseedStyles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void values_data();
    void values();
    void awkwardValuesSurviveTheFile_data();
    void awkwardValuesSurviveTheFile();
    void missingFileGivesDefaults();
    void fieldNamesMatchInAnyCase();
    void fileHoldsOnlyTheSavedFields();
    void failedWriteKeepsTheOldFile();
    void lookupStoresTheValueOfTheChosenText();

private:
    TestIsolation m_isolation;
};

// Runs before each data row too, so that no test sees styles saved by an earlier one.
void tst_DictseedStyles::init()
{
    QFile::remove(StyleFile::fileName());
}

void tst_DictseedStyles::values_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("position");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("nothing") << 1 << "0" << "1" << 0 << QVariant();
    QTest::newRow("table name") << 2 << "0" << "1" << 3 << QVariant(QStringLiteral("t_goods"));
    QTest::newRow("field name") << 3 << "0" << "1" << 3 << QVariant(QStringLiteral("qty"));
    QTest::newRow("fixed value") << 4 << "0" << "1" << 3 << QVariant(QStringLiteral("固定"));
    QTest::newRow("counter, first field") << 5 << "10" << "2" << 0 << QVariant(QStringLiteral("10"));
    // Positions count from 0 and the value is start plus position times step, here 10 + 2 * 2 =
    // 14, returned as text.
    QTest::newRow("counter, third field") << 5 << "10" << "2" << 2 << QVariant(QStringLiteral("14"));
    // A start that is no integer counts as 0, giving 0 + 2 * 2 = 4, and is not reported as an
    // error.
    QTest::newRow("counter, start no integer") << 5 << "abc" << "2" << 2 << QVariant(QStringLiteral("4"));
    QTest::newRow("counter, step empty") << 5 << "7" << "" << 5 << QVariant(QStringLiteral("7"));
    QTest::newRow("counter, negative step") << 5 << "0" << "-3" << 2 << QVariant(QStringLiteral("-6"));
    // A number without a style behaves like Nothing and gives an invalid QVariant, not an empty
    // text.
    QTest::newRow("unknown number") << 7 << "0" << "1" << 0 << QVariant();
}

void tst_DictseedStyles::values()
{
    QFETCH(int, number);
    QFETCH(QString, start);
    QFETCH(QString, step);
    QFETCH(int, position);
    QFETCH(QVariant, expected);

    // The fixed text is set in every row, so the rows for other styles also show that it is
    // ignored there.
    const FillStyle style{number, QStringLiteral("固定"), start, step};
    QCOMPARE(style.valueFor(QStringLiteral("t_goods"), QStringLiteral("qty"), position), expected);
}

void tst_DictseedStyles::awkwardValuesSurviveTheFile_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("memo");

    QTest::newRow("bracket") << "a]b" << "b_id";
    // Looks like section headers of the INI file and must still come back as plain text.
    QTest::newRow("style text") << "[RadioButton4][x][0][1]" << "b_id\nb_name";
    QTest::newRow("equals sign") << "a=b=c" << "x=y";
    QTest::newRow("blanks around") << "  padded  " << "  b_id\n";
    QTest::newRow("semicolon and hash") << "a;b #c" << "; comment?";
    QTest::newRow("quotes and backslash") << "\"q\" \\n 'x'" << "\\";
    QTest::newRow("forty characters") << QString(40, u'字') << QString(40, u'x');
    // Both kinds of line break and the blank line must return unchanged, so line ends may not be
    // normalised on the way.
    QTest::newRow("line breaks") << "one\ntwo" << "b_id\r\nb_name\n\nb_memo";
}

void tst_DictseedStyles::awkwardValuesSurviveTheFile()
{
    QFETCH(QString, value);
    QFETCH(QString, memo);

    // The awkward text goes into both the fixed value and the start. The plain second entry shows
    // that it does not spill over into its neighbour.
    const QList<StyleFile::Entry> saved{
        {QStringLiteral("col_Caption"), {FillStyle::FixedValue, value, value, QStringLiteral("1")}},
        {QStringLiteral("col_width"), {FillStyle::Counter, {}, QStringLiteral("10"), QStringLiteral("2")}},
    };
    // The added bracket makes the two texts differ, so swapping them on saving or loading would be
    // noticed.
    StyleFile::save(saved, memo, memo + QStringLiteral("]"));

    // Entries come back in the order of the names asked for, which the comparison by index relies
    // on.
    const QList<StyleFile::Entry> loaded =
        StyleFile::load({QStringLiteral("col_Caption"), QStringLiteral("col_width")});
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded.at(0).style, saved.at(0).style);
    QCOMPARE(loaded.at(1).style, saved.at(1).style);
    QCOMPARE(StyleFile::ignoredFields(), memo);
    QCOMPARE(StyleFile::selectableFields(), memo + QStringLiteral("]"));
}

void tst_DictseedStyles::missingFileGivesDefaults()
{
    // Each requested name gets an entry even when nothing was saved for it, so callers need not
    // handle gaps.
    const QList<StyleFile::Entry> loaded = StyleFile::load({QStringLiteral("col_Caption")});
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().style, FillStyle());
    QCOMPARE(loaded.first().style.start, QStringLiteral("0"));
    QCOMPARE(loaded.first().style.step, QStringLiteral("1"));
    QVERIFY(StyleFile::ignoredFields().isEmpty());
}

void tst_DictseedStyles::fieldNamesMatchInAnyCase()
{
    StyleFile::save({{QStringLiteral("col_TableName"), {FillStyle::TableName, {}, {}, {}}}}, {}, {});
    QCOMPARE(StyleFile::load({QStringLiteral("col_tablename")}).first().style.number, int(FillStyle::TableName));
}

void tst_DictseedStyles::fileHoldsOnlyTheSavedFields()
{
    StyleFile::save({{QStringLiteral("old_field"), {FillStyle::FieldName, {}, {}, {}}}}, {}, {});
    // A save replaces the whole content and does not merge: old_field falls back to the default
    // style afterwards.
    StyleFile::save({{QStringLiteral("new_field"), {FillStyle::TableName, {}, {}, {}}}}, {}, {});
    QCOMPARE(StyleFile::load({QStringLiteral("old_field")}).first().style.number, int(FillStyle::Nothing));

    // A readable INI file, sections named as before.
    QFile file(StyleFile::fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The sections must be there although this save leaves the fixed value, start, step and both
    // free texts empty. The second argument names the missing one on failure.
    for (const char *section : {"[FieldStyle]", "[DefaultValue]", "[AutoIncInitValue]", "[AutoIncStepValue]",
                                "[IgnoreFields]", "[CanSelectDesFields]"})
        QVERIFY2(text.contains(QLatin1String(section)), section);
    // The style is stored as its bare number, TableName being 2, so renumbering the styles would
    // change the meaning of existing files.
    QVERIFY(text.contains(QStringLiteral("new_field=2")));
}

void tst_DictseedStyles::failedWriteKeepsTheOldFile()
{
    // The marker text keeps a missing file distinct from an empty one when the contents are
    // compared.
    const auto bytes = [] {
        QFile file(StyleFile::fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    };
    const auto styles = [](const QString &value) {
        return QList<StyleFile::Entry>{{QStringLiteral("col_Caption"), {FillStyle::FixedValue, value, {}, {}}}};
    };
    QVERIFY(StyleFile::save(styles(QStringLiteral("旧")), QStringLiteral("b_id"), {}));
    const QByteArray before = bytes();
    // Makes sure the snapshot holds the first save; otherwise two equal failures to read would
    // pass as an unchanged file.
    QVERIFY(before.contains("b_id"));

    {
        // Room for a lock file, not for the new styles.
        const FileSizeLimit diskFull(512);
        // A thousand of these characters take 3000 bytes in UTF-8, far above the limit of 512, so
        // the write must fail and save must report it. The limit ends with the block, before the
        // save that has to succeed.
        QVERIFY(!StyleFile::save(styles(QString(1000, u'新')), QStringLiteral("b_name"), {}));
    }
    QCOMPARE(bytes(), before);
    // Nothing half-written is left beside it.
    const QFileInfo file(StyleFile::fileName());
    // The pattern matches any file whose name begins with that of the style file, so a leftover
    // with an added suffix, such as a lock or temporary file, would show up in the list.
    QCOMPARE(file.dir().entryList({file.fileName() + u'*'}, QDir::Files), QStringList(file.fileName()));

    QVERIFY(StyleFile::save(styles(QStringLiteral("新")), QStringLiteral("b_name"), {}));
    QVERIFY(bytes().contains("b_name"));
    QVERIFY(!bytes().contains("b_id"));
}

void tst_DictseedStyles::lookupStoresTheValueOfTheChosenText()
{
    // Each pair holds the shown text first and the stored value second.
    const LookupDelegate lookup({{QStringLiteral("国家"), QStringLiteral("B01")},
                                 {QStringLiteral("港口"), QStringLiteral("B02")}});
    QCOMPARE(lookup.LookupCloseUp(QStringLiteral("港口")), QStringLiteral("B02"));
    QCOMPARE(lookup.LookupCloseUp(QStringLiteral("不在列表")), QString());
    // Only the shown texts are searched: B01 is a stored value, so it gives an empty result just
    // like an unknown text.
    QCOMPARE(lookup.LookupCloseUp(QStringLiteral("B01")), QString());
}

// Supplies main() with the application object. The include after it is needed because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_MAIN(tst_DictseedStyles)
#include "tst_dictseedstyles.moc"
