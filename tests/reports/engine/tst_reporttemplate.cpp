/*
 * Checks that report templates survive being saved and loaded, and that damaged or foreign bytes
 * are refused with a readable message. The banded cases start from sample(); withRoot() and
 * withObject() edit its stored JSON so that one rule is broken while the rest stays valid.
 * hostile() feeds those bytes to ReportTemplate::load() and compares the message of the
 * ReportError it throws. The last case goes one step further: its template loads, and the error
 * comes only when the renderer meets the expression.
 */
#include <reports/engine/ReportError.h>
#include <reports/engine/ReportRenderer.h>
#include <reports/engine/ReportTemplate.h>
#include <reports/engine/TableDataSet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Rpt;

namespace {

// The bands are indexed directly, so newBanded() has to supply at least two. The order of the
// objects matters to the tests: band 1 holds name, money and picture at 0, 1 and 2, and
// withObject() changes the object at 0.
ReportTemplate sample()
{
    ReportTemplate t = ReportTemplate::newBanded();
    t.name = QStringLiteral("客户一览表");
    t.page.landscape = true;
    t.page.margins = QMarginsF(15, 12, 15, 12);
    ReportObject title;
    title.rect = QRectF(0, 2, 180, 10);
    title.text = QStringLiteral("[Company.\"b_name\"] 客户一览表");
    title.fontSize = 16;
    title.bold = true;
    title.alignment = Qt::AlignCenter;
    t.bands[0].objects << title;
    ReportObject name;
    name.rect = QRectF(0, 0, 60, 8);
    name.text = QStringLiteral("[Master.\"b_name\"]");
    name.frame = ReportObject::AllSides;
    // The copy takes over the frame and the 60 by 8 rectangle. moveLeft(60) shifts it without
    // changing its width, so it covers 60 to 120 and the picture at 120 follows without a gap.
    ReportObject money = name;
    money.type = ReportObject::Type::ChineseMoney;
    money.text = QStringLiteral("Master.\"amount\"");
    money.rect.moveLeft(60);
    ReportObject picture;
    picture.type = ReportObject::Type::Picture;
    picture.picture = QByteArray("\x89PNG fake", 9);
    picture.rect = QRectF(120, 0, 8, 8);
    t.bands[1].objects << name << money << picture;
    return t;
}

// Goes through the saved bytes and back to bytes, so load() gets the same kind of input as from a
// stored template. The change edits the root in place through the reference.
QByteArray withRoot(const std::function<void(QJsonObject &)> &change)
{
    QJsonObject root = QJsonDocument::fromJson(sample().save()).object();
    change(root);
    return QJsonDocument(root).toJson();
}

// The stored template with one object of a band changed.
QByteArray withObject(int band, const std::function<void(QJsonObject &)> &change)
{
    return withRoot([&](QJsonObject &r) {
        // Values taken out of a QJsonObject or QJsonArray are copies. The changed object is
        // therefore written back from the inside out: into the objects, the band, the bands and
        // the root. With one of these steps left out the case would run on the unchanged template.
        QJsonArray bands = r[QStringLiteral("bands")].toArray();
        QJsonObject b = bands[band].toObject();
        QJsonArray objects = b[QStringLiteral("objects")].toArray();
        QJsonObject o = objects[0].toObject();
        change(o);
        objects[0] = o;
        b[QStringLiteral("objects")] = objects;
        bands[band] = b;
        r[QStringLiteral("bands")] = bands;
    });
}

} // namespace

class TestReportTemplate : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        const QByteArray saved = sample().save();
        const ReportTemplate loaded = ReportTemplate::load(saved);
        // Equal bytes after a second save also cover the fields that are not compared one by one
        // below.
        QCOMPARE(loaded.save(), saved);
        QCOMPARE(loaded.name, QStringLiteral("客户一览表"));
        QVERIFY(loaded.page.landscape);
        QCOMPARE(loaded.bands.size(), 2);
        QCOMPARE(loaded.bands[1].objects[1].type, ReportObject::Type::ChineseMoney);
        QCOMPARE(loaded.bands[1].objects[2].picture, QByteArray("\x89PNG fake", 9));
        QCOMPARE(loaded.bands[0].objects[0].alignment, int(Qt::AlignCenter));
    }

    void gridRoundTrip()
    {
        ReportTemplate t = ReportTemplate::newGrid();
        t.gridTitle = QStringLiteral("价格查询");
        t.gridColumns << GridColumn{QStringLiteral("名称"), QStringLiteral("[Master.\"b_name\"]"), 40, 1, {}, {}};
        const QByteArray saved = t.save();
        // The kind is read from the bytes alone, before any template is loaded from them.
        QCOMPARE(ReportTemplate::declaredKind(saved), ReportTemplate::Kind::Grid);
        const ReportTemplate loaded = ReportTemplate::load(saved);
        QCOMPARE(loaded.kind, ReportTemplate::Kind::Grid);
        QCOMPARE(loaded.gridColumns, t.gridColumns);
        QCOMPARE(loaded.save(), saved);
    }

    void hostile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "不是有效的模板文件";
        // The explicit length keeps the leading zero byte, at which a length taken from a C string
        // would stop.
        QTest::newRow("garbage") << QByteArray("\x00\x01binary", 8) << "不是有效的模板文件";
        QTest::newRow("truncated") << sample().save().left(200) << "不是有效的模板文件";
        // The expected text breaks off where the position follows, so the case asks for a position
        // without fixing its number.
        QTest::newRow("illegal number") << QByteArray("{\"format\": 1.2.3}") << "不是有效的模板文件（第 ";
        QTest::newRow("an array") << QByteArray("[1]") << "不是有效的模板文件（内容不是一个对象）";
        QTest::newRow("other json") << QByteArray("{\"a\":1}") << "不是本系统的模板文件";
        // One byte above the limit, and blank throughout, so the size is what has to be reported
        // and not the missing JSON.
        QTest::newRow("huge") << QByteArray(ReportTemplate::maxBytes + 1, ' ') << "过大";
        QTest::newRow("future version") << withRoot([](QJsonObject &r) { r[QStringLiteral("version")] = 2; })
                                        << "不支持的模板版本 2";
        QTest::newRow("unknown kind") << withRoot([](QJsonObject &r) { r[QStringLiteral("kind")] = QStringLiteral("script"); })
                                      << "未知的报表种类";
        QTest::newRow("unknown object")
            << withObject(1, [](QJsonObject &o) { o[QStringLiteral("type")] = QStringLiteral("ole"); })
            << "未知的对象类型“ole”";
        // The same rectangle as the stored name object, 0, 0, 60, 8, but with a width of -5.
        QTest::newRow("negative size")
            << withObject(1, [](QJsonObject &o) { o[QStringLiteral("rect")] = QJsonArray{0, 0, -5, 8}; })
            << "“rect”无效";
        QTest::newRow("text where number")
            << withObject(0, [](QJsonObject &o) { o[QStringLiteral("font")] = QJsonObject{{QStringLiteral("size"), QStringLiteral("lots")}}; })
            << "“size”无效";
        QTest::newRow("too many objects") << withRoot([](QJsonObject &r) {
            QJsonArray objects;
            // The <= makes maxObjects + 1 objects, the smallest number that is over the limit.
            for (int i = 0; i <= ReportTemplate::maxObjects; ++i)
                objects.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}});
            r[QStringLiteral("bands")] = QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("title")},
                                                                {QStringLiteral("objects"), objects}}};
        }) << "“objects”无效";
        // The page is taken out, changed and put back, so its other settings stay valid and the
        // margins are the sole reason to refuse it.
        QTest::newRow("margins eat the page") << withRoot([](QJsonObject &r) {
            QJsonObject page = r[QStringLiteral("page")].toObject();
            page[QStringLiteral("margins")] = QJsonArray{150, 0, 150, 0};
            r[QStringLiteral("page")] = page;
        }) << "页边距无效";
    }

    void hostile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            ReportTemplate::load(bytes);
            // QFAIL is reached only when load() accepted the bytes; a refusal jumps to the handler
            // below.
            QFAIL("loaded");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // What the JSON reader found is told in Chinese, not in its words.
            if (message.startsWith(QStringLiteral("不是有效的模板文件")))
                QVERIFY2(!e.message().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(e.message()));
        }
    }

    // A template can say anything in its texts; laying it out still only
    // reads the bound data sets and refuses whatever is not an expression.
    void hostileExpressionsStopTheLayout()
    {
        ReportTemplate t = sample();
        t.bands[1].objects[0].text = QStringLiteral("[LOADFILE('/etc/passwd')]");
        // Loading stands outside the try block on purpose: it must accept the text, and an error
        // thrown here would fail the case.
        const ReportTemplate loaded = ReportTemplate::load(t.save());
        // The title band reads Company and the other objects read Master, so both are bound.
        // Without them a missing data set could be reported in place of the unknown function.
        TableDataSet company({QStringLiteral("b_name")}, {{QStringLiteral("本公司")}});
        TableDataSet master({QStringLiteral("b_name"), QStringLiteral("amount")}, {{QStringLiteral("甲"), 1}});
        ReportRenderer renderer(loaded);
        renderer.setDataSet(QStringLiteral("Company"), &company);
        renderer.setDataSet(QStringLiteral("Master"), &master);
        try {
            renderer.render();
            QFAIL("rendered");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("未知的函数“LOADFILE”")), qPrintable(e.message()));
        }
    }
};

// Runs under a QCoreApplication, so cases that need widgets do not belong here. The moc include
// below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
