/*
 * Checks the building of help codes at three levels: a whole name given as text, the syllable of
 * one character given as its GBK bytes, and a raw byte string that need not be valid GBK. The name
 * rows fix what is shortened, kept or dropped. The syllable rows show the full reading behind an
 * initial, and the byte rows fix how many bytes a broken character uses up.
 */
#include <masterdata/routines/HelpCode.h>

#include <QStringEncoder>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_HelpCode : public QObject
{
    Q_OBJECT

private slots:
    void helpCode_data();
    void helpCode();
    void syllables_data();
    void syllables();
    void byteWalk_data();
    void byteWalk();
};

void tst_HelpCode::helpCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");

    // The code takes the first letter of each syllable: ke, hu, zi, liao give khzl.
    QTest::newRow("customer data") << u"客户资料"_s << u"khzl"_s;
    QTest::newRow("latin and digits stay") << u"A3型号"_s << u"A3xh"_s;
    QTest::newRow("blank dropped, dot kept") << u"光明 Co."_s << u"gmCo."_s;
    QTest::newRow("greek small letter") << u"β-胡萝卜素"_s << u"b-hlbs"_s;
    QTest::newRow("full-width letters") << u"ＡＢ"_s << u"AB"_s;
    // A null QString equals an empty one in the comparison, so this row accepts either.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blank") << u"ab cd"_s << u"abcd"_s;
    QTest::newRow("underscore") << u"x_y"_s << u"xy"_s;
    QTest::newRow("outside GB2312") << u"丟"_s << u"d"_s;
    QTest::newRow("bank takes hang") << u"中国银行"_s << u"zgyh"_s;
    // Each character has one fixed reading whatever the word: zhang, zhong, le, dou, chao, ceng,
    // dan, jie, bao give zzldccdjb.
    QTest::newRow("one reading each") << u"长重乐都朝曾单解薄"_s << u"zzldccdjb"_s;
    QTest::newRow("dropped punctuation") << u"a'b,c/d;e=f\\g`h{i|j}k~l"_s << u"abcdefghijkl"_s;
    QTest::newRow("kept punctuation") << u"!\"#$%&()*+-.:<>?@[]^"_s << u"!\"#$%&()*+-.:<>?@[]^"_s;
    QTest::newRow("full-width brackets and digits") << u"（１）［ｚ］"_s << u"(1)[z]"_s;
    QTest::newRow("other full-width signs dropped") << u"＠＿，"_s << QString();
    // A numbered symbol is cut to its first digit like any syllable: 12 leaves 1 between the d and
    // the h.
    QTest::newRow("numbered symbols give their number") << u"第⑿号"_s << u"d1h"_s;
    // The values are 1, 12, 10 and 20, and their first digits make 1112.
    QTest::newRow("circled and roman numerals") << u"①Ⅻⅹ⒛"_s << u"1112"_s;
    QTest::newRow("greek capitals and theta") << u"ΩΘθ"_s << u"ott"_s;
    QTest::newRow("other symbols dropped") << u"★、。"_s << QString();
    QTest::newRow("euro has no help") << u"€5"_s << u"5"_s;
    // The question mark typed in the name stays, so a substitute mark for each character that
    // cannot be encoded would show up and fail the row.
    QTest::newRow("characters outside GBK dropped") << u"한국😀Co?"_s << u"Co?"_s;
}

void tst_HelpCode::helpCode()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(GetHelpCode(name), code);
}

void tst_HelpCode::syllables_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("syllable");

    // These are whole readings, not initials: Ⅻ gives 12 here but only 1 in a help code. The ü of
    // 女 is written as v.
    const char *rows[][2] = {
        {"啊", "a"}, {"中", "zhong"}, {"国", "guo"}, {"客", "ke"}, {"户", "hu"}, {"资", "zi"},
        {"料", "liao"}, {"银", "yin"}, {"行", "hang"}, {"长", "zhang"}, {"重", "zhong"},
        {"乐", "le"}, {"都", "dou"}, {"朝", "chao"}, {"曾", "ceng"}, {"单", "dan"},
        {"解", "jie"}, {"薄", "bao"}, {"丟", "diu"}, {"女", "nv"}, {"Ⅻ", "12"}, {"φ", "ph"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
}

void tst_HelpCode::syllables()
{
    QFETCH(QString, character);
    QFETCH(QString, syllable);
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(character);
    // PinyinOfChar is told to read two bytes, so a character that did not encode to exactly two
    // must stop the row here.
    QCOMPARE(bytes.size(), 2);
    QCOMPARE(PinyinOfChar(bytes.constData(), 2), syllable);
}

void tst_HelpCode::byteWalk_data()
{
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QString>("code");

    // 客 is BF CD.
    QTest::newRow("lone lead byte at the end") << QByteArray("\xbf\xcd\xbb") << u"k"_s;
    // The literal is split because \xbf1b would be read as one hex escape. BF takes the 1 with it
    // although the two form no character, and only the b is left.
    QTest::newRow("lead byte takes a low byte with it") << QByteArray("\xbf" "1b") << u"b"_s;
    // 0xFF counts as a lead byte and swallows the A (0x41), so the result is z and not Az.
    QTest::newRow("lead byte 0xFF") << QByteArray("\xff\x41z") << u"z"_s;
    QTest::newRow("trail byte 0xFF") << QByteArray("\xbf\xffz") << u"z"_s;
    // If 0x80 were taken for a lead byte, the q would vanish with it.
    QTest::newRow("0x80 is a single byte") << QByteArray("\x80q") << u"q"_s;
    QTest::newRow("control characters") << QByteArray("\t\x01x\x7f") << u"x"_s;
}

void tst_HelpCode::byteWalk()
{
    QFETCH(QByteArray, gbk);
    QFETCH(QString, code);
    QCOMPARE(PinyinInitials(gbk), code);
}

QTEST_GUILESS_MAIN(tst_HelpCode)
#include "tst_helpcode.moc"
