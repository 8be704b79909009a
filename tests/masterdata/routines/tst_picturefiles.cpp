/*
 * Checks the conversion of picture files between JPEG and bitmap, and the errors raised when a
 * picture cannot be read. initTestCase encodes one small picture of four coloured quarters into
 * m_jpeg, and later tests write it to disk whole, cut short or with a changed header. The
 * converters take a path and return a path, so the tests work through files in a temporary
 * directory and read the results back. Failures are expected as VelmoraError, told apart in places
 * by the start of the message.
 */
#include <masterdata/routines/JpegCodec.h>
#include <masterdata/routines/PictureFiles.h>

#include <platform/core/VelmoraError.h>

#include <QPainter>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_PictureFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void jpegNames_data();
    void jpegNames();
    void roundTripKeepsThePicture();
    void damagedJpegIsReported_data();
    void damagedJpegIsReported();
    void unreadablePictureIsReported_data();
    void unreadablePictureIsReported();
    void hugePictureIsRefusedBeforeDecoding_data();
    void hugePictureIsRefusedBeforeDecoding();

private:
    QString writeFile(const QString &name, const QByteArray &data) const;

    QTemporaryDir m_dir;
    // Filled by initTestCase, which Qt Test runs before the data functions, so their rows can be
    // built from it.
    QByteArray m_jpeg;
};

namespace {

// Index i stands for column i % 2 and row i / 2: red and green on top, blue and yellow below. The
// drawing and the check after the round trip both rely on this order.
const QColor quadrantColours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

QImage quadrants(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // Both sides should be even. A new QImage is not initialised, and with an odd size the halves
    // would leave the last column or row unpainted.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter painter(&image);
    for (int i = 0; i < 4; ++i)
        painter.fillRect((i % 2) * w, (i / 2) * h, w, h, quadrantColours[i]);
    return image;
}

bool nearColour(QColor seen, QColor wanted)
{
    // JPEG is lossy, so each channel may be off by this much. The pure test colours lie much
    // further apart than that.
    constexpr int tolerance = 12;
    return qAbs(seen.red() - wanted.red()) <= tolerance
            && qAbs(seen.green() - wanted.green()) <= tolerance
            && qAbs(seen.blue() - wanted.blue()) <= tolerance;
}

// First value of the first quantisation table: 3 for libjpeg's luminance
// table at quality 90.
int firstQuantValue(const QByteArray &jpeg)
{
    const qsizetype dqt = jpeg.indexOf("\xff\xdb");
    // The value sits five bytes after the start of the marker: two for the marker, two for the
    // length and one for precision and table number. The result is -1 when there is no table or
    // the data ends too early.
    return dqt < 0 || dqt + 5 >= jpeg.size() ? -1 : uchar(jpeg.at(dqt + 5));
}

// A file that cannot be opened gives an empty array, which then fails the caller's check of the
// first bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void tst_PictureFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_jpeg = JpegCodec::encode(quadrants(QSize(16, 12)), 75);
    QVERIFY(m_jpeg.startsWith("\xff\xd8"));
}

QString tst_PictureFiles::writeFile(const QString &name, const QByteArray &data) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // QVERIFY returns without a value and cannot be used in a function that returns a path, so a
    // failed write ends the whole run instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_PictureFiles::jpegNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("converted");

    QTest::newRow("photo.jpg") << u"photo.jpg"_s << true;
    QTest::newRow("photo.jpeg") << u"photo.jpeg"_s << true;
    QTest::newRow("a.b.jpg") << u"a.b.jpg"_s << true;
    // The file holds a valid JPEG in every row, so only the name decides. The match is
    // case-sensitive and looks at the last extension.
    QTest::newRow("photo.JPG") << u"photo.JPG"_s << false;
    QTest::newRow("photo.Jpeg") << u"photo.Jpeg"_s << false;
    QTest::newRow("x.jpg.bak") << u"x.jpg.bak"_s << false;
    QTest::newRow("x.jpg.jpeg") << u"x.jpg.jpeg"_s << true;
    QTest::newRow("photo.bmp") << u"photo.bmp"_s << false;
}

void tst_PictureFiles::jpegNames()
{
    QFETCH(QString, name);
    QFETCH(bool, converted);

    const QString path = writeFile(name, m_jpeg);
    const QString shown = JpegToBmpFile(path);
    if (!converted) {
        // A name that does not count as JPEG comes back as the same path, with no conversion.
        QCOMPARE(shown, path);
        return;
    }
    QCOMPARE(QFileInfo(shown).fileName(), u"temp.bmp"_s);
    // The slash keeps a sibling directory whose name merely starts like the current one from
    // matching.
    QVERIFY(!shown.startsWith(QDir::currentPath() + u'/'));
    QCOMPARE(QImage(shown).size(), QSize(16, 12));
}

void tst_PictureFiles::roundTripKeepsThePicture()
{
    const QSize size(40, 30);
    const QString bmp = m_dir.filePath(u"picture.bmp"_s);
    QVERIFY(quadrants(size).save(bmp, "BMP"));

    const QString jpg = PictureToJpegFile(bmp);
    QCOMPARE(QFileInfo(jpg).fileName(), u"temp.jpg"_s);
    const QByteArray jpeg = readAll(jpg);
    QVERIFY(jpeg.startsWith("\xff\xd8"));
    // FF C0 starts a baseline frame and FF C2 a progressive one. Within the compressed data an FF
    // byte is followed by a zero or a restart marker, so the search does not hit picture data by
    // chance.
    QVERIFY2(jpeg.contains("\xff\xc0") && !jpeg.contains("\xff\xc2"), "not a baseline JPEG");
    // This pins the quality at 90: libjpeg scales the table's first value, 16, by 20 percent, and
    // (16 * 20 + 50) / 100 gives 3 in whole numbers.
    QCOMPARE(firstQuantValue(jpeg), 3);

    const QString back = JpegToBmpFile(jpg);
    const QByteArray bitmap = readAll(back);
    QVERIFY(bitmap.startsWith("BM"));
    // The bit depth lies 28 bytes in, after the 14-byte file header and 14 bytes of the info
    // header, stored low byte first.
    QCOMPARE(qFromLittleEndian<quint16>(bitmap.constData() + 28), quint16(24));

    const QImage image(back);
    QCOMPARE(image.size(), size);
    for (int i = 0; i < 4; ++i) {
        // Each quarter is 20 by 15, so i = 3 samples the point (30, 22). The middle is used
        // because compression blurs the colours along the edges.
        const QPoint centre((i % 2) * 20 + 10, (i / 2) * 15 + 7);
        QVERIFY2(nearColour(image.pixelColor(centre), quadrantColours[i]),
                 qPrintable(image.pixelColor(centre).name()));
    }
}

void tst_PictureFiles::damagedJpegIsReported_data()
{
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("not a JPEG") << QByteArray("not a picture at all");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("header cut short") << m_jpeg.left(40);
    QTest::newRow("garbage after the start marker") << QByteArray("\xff\xd8\xff\xe0\x00\x10garbage-garbage-garbage");
}

void tst_PictureFiles::damagedJpegIsReported()
{
    QFETCH(QByteArray, data);

    const QString path = writeFile(u"damaged.jpg"_s, data);
    try {
        JpegToBmpFile(path);
        QFAIL("a damaged JPEG was converted");
    } catch (const Vel::VelmoraError &e) {
        // The prefix is 12 characters long, so a longer message must also carry a reason after it.
        QVERIFY2(e.message().startsWith(u"JPEG 图片无法解码："_s) && e.message().size() > 12,
                 qPrintable(e.message()));
    }
    // The process goes on, and the next picture converts as before.
    QCOMPARE(QImage(JpegToBmpFile(writeFile(u"good.jpg"_s, m_jpeg))).size(), QSize(16, 12));
}

void tst_PictureFiles::unreadablePictureIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("toJpeg");

    QTest::newRow("missing JPEG") << u"missing.jpg"_s << QByteArray() << false;
    QTest::newRow("missing bitmap") << u"missing.bmp"_s << QByteArray() << true;
    QTest::newRow("damaged bitmap") << u"damaged.bmp"_s << QByteArray("BMnonsense") << true;
    // The content is a valid JPEG, yet the unknown extension alone must make the conversion fail.
    QTest::newRow("unknown extension") << u"picture.xyz"_s << m_jpeg << true;
    QTest::newRow("damaged JPEG source") << u"source.jpeg"_s << QByteArray("junk") << true;
}

void tst_PictureFiles::unreadablePictureIsReported()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(bool, toJpeg);

    // A null array means the file is not created at all, which makes the two missing rows. An
    // empty file would need an array that is empty but not null.
    const QString path = data.isNull() ? m_dir.filePath(name) : writeFile(name, data);
    if (toJpeg)
        QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, PictureToJpegFile(path));
    else
        QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, JpegToBmpFile(path));
}

namespace {

// The small test JPEG with a frame header that declares another size.
QByteArray declaringSize(const QByteArray &jpeg, quint16 width, quint16 height)
{
    QByteArray patched = jpeg;
    // The data must hold a baseline frame header. After the marker come two bytes of length and
    // one of precision, so the height is at offset 5 and the width at 7, both with the high byte
    // first.
    const qsizetype sof = patched.indexOf("\xff\xc0");
    qToBigEndian(height, patched.data() + sof + 5);
    qToBigEndian(width, patched.data() + sof + 7);
    return patched;
}

} // namespace

void tst_PictureFiles::hugePictureIsRefusedBeforeDecoding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("toJpeg");

    // 65000 fits the 16-bit fields and stays below libjpeg's own limit of 65500 per side. The
    // declared picture has 4,225,000,000 pixels, while the file stays as small as before.
    const QByteArray huge = declaringSize(m_jpeg, 65000, 65000);
    QTest::newRow("JPEG shown") << u"huge.jpg"_s << huge << false;
    QTest::newRow("JPEG saved") << u"huge.jpeg"_s << huge << true;
}

void tst_PictureFiles::hugePictureIsRefusedBeforeDecoding()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(bool, toJpeg);

    const QString path = writeFile(name, data);
    try {
        toJpeg ? PictureToJpegFile(path) : JpegToBmpFile(path);
        QFAIL("a picture of billions of pixels was decoded");
    } catch (const Vel::VelmoraError &e) {
        // This start differs from the one for damaged files, so a decoding that was tried and
        // failed would not pass as a refusal by size.
        QVERIFY2(e.message().startsWith(u"图片太大"_s), qPrintable(e.message()));
    }
}

// Painting plain rectangles on a QImage needs no window system, so a core application is enough.
QTEST_GUILESS_MAIN(tst_PictureFiles)
#include "tst_picturefiles.moc"
