/*
 * Exercises small widgets and the record broadcaster through their public calls, with real clicks,
 * signals and layouts. The picture tests take a box from filled to empty and back, both on its own
 * and under a layout, and feed it stored bytes that are good, meaningless or too large. Widgets
 * are local to their test, while the broadcaster is one shared instance.
 */
#include <platform/core/RecordBroadcaster.h>
#include <platform/core/VelmoraError.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/widgets/ColorCombo.h>
#include <platform/widgets/ImageBox.h>

#include <QBuffer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

class tst_Widgets : public QObject
{
    Q_OBJECT

private slots:
    void clickEditButtonSignals();
    void imageBoxShrinksWhenEmpty();
    void imageBoxStaysShrunkInALayout();
    void imageBoxRefusesBytesThatAreNoPicture();
    void colourComboKeepsAnyValue_data();
    void colourComboKeepsAnyValue();
    void broadcastIsSynchronous();
};

void tst_Widgets::clickEditButtonSignals()
{
    Vel::ClickEdit edit;
    edit.resize(200, 24);
    edit.show();
    QSignalSpy spy(&edit, &Vel::ClickEdit::buttonClicked);
    QTest::mouseClick(edit.button(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QVERIFY(edit.rect().contains(edit.button()->geometry()));
    // QRect::right() is left + width - 1, so at a width of 200 a button flush with the edge ends
    // at 199; the bound of 196 allows a gap of three pixels.
    QVERIFY(edit.button()->geometry().right() >= edit.width() - 4);
}

void tst_Widgets::imageBoxShrinksWhenEmpty()
{
    Vel::ImageBox box;
    box.resize(120, 90);
    QImage picture(10, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    box.setPicture(picture);
    QCOMPARE(box.size(), QSize(120, 90));

    // The 120 x 90 must be remembered across the clear: refilling has to bring back that size, not
    // the picture's own 10 x 20.
    box.clear();
    QVERIFY(!box.hasPicture());
    QCOMPARE(box.size(), QSize(0, 0));
    QVERIFY(box.pictureData().isEmpty());

    // The stored form reads back as the same picture, and the box regains its size.
    Vel::ImageBox copy;
    copy.setPictureData([&] {
        Vel::ImageBox source;
        source.setPicture(picture);
        return source.pictureData();
    }());
    QCOMPARE(copy.picture().size(), QSize(10, 20));
    box.setPicture(copy.picture());
    QCOMPARE(box.size(), QSize(120, 90));
}

void tst_Widgets::imageBoxStaysShrunkInALayout()
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    // Adding the box to the layout makes form its parent, which deletes it; it needs no delete
    // here.
    auto *box = new Vel::ImageBox;
    layout->addWidget(box);
    form.resize(300, 200);
    form.show();
    QVERIFY(!box->size().isEmpty());

    box->clear();
    // Runs the layout now instead of waiting for the event loop, so the check sees whether the
    // layout hands the empty box its space back.
    layout->activate();
    QCOMPARE(box->size(), QSize(0, 0));

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    box->setPicture(picture);
    layout->activate();
    QVERIFY(!box->size().isEmpty());
}

void tst_Widgets::imageBoxRefusesBytesThatAreNoPicture()
{
    Vel::ImageBox box;
    QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, box.setPictureData("not a picture"));
    QVERIFY(!box.hasPicture());

    // A small JPEG whose frame header declares 65000 x 65000 pixels.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QImage(16, 12, QImage::Format_RGB32).save(&buffer, "JPEG");
    // FF C0 marks the baseline frame header. Two length bytes and one precision byte follow the
    // marker, which puts the height at +5 and the width at +7, both big endian.
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    QVERIFY(sof > 0);
    qToBigEndian<quint16>(65000, jpeg.data() + sof + 5);
    qToBigEndian<quint16>(65000, jpeg.data() + sof + 7);
    try {
        box.setPictureData(jpeg);
        QFAIL("a picture of billions of pixels was decoded");
    } catch (const Vel::VelmoraError &e) {
        // The text is checked too, because the bytes must be refused for their declared size and
        // not merely for failing to decode.
        QVERIFY2(e.message().startsWith(QStringLiteral("图片太大")), qPrintable(e.message()));
    }
    QVERIFY(!box.hasPicture());
}

void tst_Widgets::colourComboKeepsAnyValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("red") << 0x0000FF << QColor(255, 0, 0);
    QTest::newRow("blue") << 0xFF0000 << QColor(0, 0, 255);
    // 8454143 is 0x80FFFF. Red sits in the lowest byte, so this reads as red 255, green 255, blue
    // 128.
    QTest::newRow("light yellow, not listed") << 8454143 << QColor(255, 255, 128);
}

void tst_Widgets::colourComboKeepsAnyValue()
{
    QFETCH(int, value);
    QFETCH(QColor, color);
    Vel::ColorCombo combo;
    QSignalSpy spy(&combo, &Vel::ColorCombo::colorChanged);
    combo.setColorValue(value);
    QCOMPARE(combo.colorValue(), value);
    QCOMPARE(combo.color(), color);
    QCOMPARE(Vel::ColorCombo::valueOf(color), value);
    QCOMPARE(spy.count(), 1);
}

void tst_Widgets::broadcastIsSynchronous()
{
    QString heard;
    const auto connection = connect(&Vel::RecordBroadcaster::instance(), &Vel::RecordBroadcaster::recordChanged,
                                    this, [&](const QString &id) { heard = id; });
    Vel::RecordBroadcaster::instance().broadcast(QStringLiteral("C-001"));
    // No event loop runs between the broadcast and this check, so a queued delivery would still
    // leave heard empty.
    QCOMPARE(heard, QStringLiteral("C-001"));
    disconnect(connection);
}

QTEST_MAIN(tst_Widgets)
#include "tst_widgets.moc"
