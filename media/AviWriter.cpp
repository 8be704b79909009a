/*
 * Collects frames as JPEG data and lays them out as an AVI file in memory. addFrame compresses
 * each image on arrival; write can then derive the frame count, the largest frame and the index
 * from the stored list. The RIFF structure is built from the inside out, since a chunk's size
 * stands before its data: headers, movie and index are finished first, then wrapped in the outer
 * chunk. The file reaches the device in a single write.
 */
#include "AviWriter.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

namespace {

// A growing byte buffer for RIFF data. Nesting is done by handing the data of one finished Chunks
// to chunk or list of another.
class Chunks
{
public:
    void fourcc(const char *code) { m_data.append(code, 4); }
    void u32(quint32 value)
    {
        // AVI stores numbers in little-endian order, whatever the machine uses.
        const quint32 le = qToLittleEndian(value);
        m_data.append(reinterpret_cast<const char *>(&le), 4);
    }
    void u16(quint16 value)
    {
        const quint16 le = qToLittleEndian(value);
        m_data.append(reinterpret_cast<const char *>(&le), 2);
    }
    // A chunk of its own: code, size, data padded to an even length.
    void chunk(const char *code, const QByteArray &data)
    {
        fourcc(code);
        // The size leaves out the padding byte: 5 bytes of data are declared as 5 but take 4 + 4 +
        // 5 + 1 = 14 bytes.
        u32(quint32(data.size()));
        m_data.append(data);
        if (data.size() % 2)
            m_data.append('\0');
    }
    void list(const char *type, const QByteArray &body)
    {
        fourcc("LIST");
        // The extra 4 bytes are the type code, which belongs to the list's content.
        u32(quint32(body.size() + 4));
        fourcc(type);
        m_data.append(body);
    }
    qsizetype size() const { return m_data.size(); }
    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};

constexpr quint32 hasIndex = 0x10;
constexpr quint32 keyFrame = 0x10;

} // namespace

AviWriter::AviWriter(QSize frameSize, int framesPerSecond)
    : m_size(frameSize)
    , m_fps(framesPerSecond)
{
}

void AviWriter::addFrame(const QImage &image)
{
    // The headers declare one size for the whole stream, so a differing image is stretched to it
    // without keeping its proportions.
    const QImage frame = image.size() == m_size ? image : image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    frame.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPG", 90);
    m_frames << jpeg;
}

bool AviWriter::write(QIODevice &device) const
{
    const auto frames = quint32(m_frames.size());
    const auto width = quint32(m_size.width());
    const auto height = quint32(m_size.height());
    quint32 largest = 0;
    for (const QByteArray &frame : m_frames)
        largest = qMax(largest, quint32(frame.size()));

    Chunks mainHeader;
    // Integer division, so the frame rate must not be zero; 12 frames per second give 83333.
    mainHeader.u32(1000000 / quint32(m_fps)); // microseconds per frame
    // An upper bound for the bytes per second: a largest frame of 20000 bytes at 12 frames gives
    // 240000.
    mainHeader.u32(largest * quint32(m_fps));
    mainHeader.u32(0);
    mainHeader.u32(hasIndex);
    mainHeader.u32(frames);
    mainHeader.u32(0);
    mainHeader.u32(1); // streams
    mainHeader.u32(largest);
    mainHeader.u32(width);
    mainHeader.u32(height);
    for (int i = 0; i < 4; ++i)
        mainHeader.u32(0);

    Chunks streamHeader;
    streamHeader.fourcc("vids");
    streamHeader.fourcc("MJPG");
    streamHeader.u32(0); // flags
    streamHeader.u16(0); // priority
    streamHeader.u16(0); // language
    streamHeader.u32(0); // initial frames
    // Players divide rate by scale, so a scale of 1 makes the rate plain frames per second.
    streamHeader.u32(1); // scale
    streamHeader.u32(quint32(m_fps)); // rate
    streamHeader.u32(0); // start
    streamHeader.u32(frames);
    streamHeader.u32(largest);
    streamHeader.u32(0xFFFFFFFF); // quality: default
    streamHeader.u32(0); // sample size
    streamHeader.u16(0);
    streamHeader.u16(0);
    streamHeader.u16(quint16(width));
    streamHeader.u16(quint16(height));

    Chunks format; // BITMAPINFOHEADER
    format.u32(40);
    format.u32(width);
    format.u32(height);
    format.u16(1);
    format.u16(24);
    format.fourcc("MJPG");
    format.u32(width * height * 3);
    for (int i = 0; i < 4; ++i)
        format.u32(0);

    Chunks stream;
    stream.chunk("strh", streamHeader.data());
    stream.chunk("strf", format.data());

    Chunks headers;
    headers.chunk("avih", mainHeader.data());
    headers.list("strl", stream.data());

    Chunks movie;
    Chunks index;
    for (const QByteArray &frame : m_frames) {
        index.fourcc("00dc");
        index.u32(keyFrame);
        // Taken before the frame is appended, so it points at the frame's own chunk header. The
        // first frame gets 4; if it holds 5 bytes, its chunk takes 14 and the second frame gets
        // 18.
        index.u32(quint32(movie.size() + 4)); // from the "movi" code
        index.u32(quint32(frame.size()));
        movie.chunk("00dc", frame);
    }

    Chunks body;
    // The form type counts towards the RIFF size, so it goes into the body, and the outer RIFF can
    // be written as an ordinary chunk.
    body.fourcc("AVI ");
    body.list("hdrl", headers.data());
    body.list("movi", movie.data());
    body.chunk("idx1", index.data());

    Chunks file;
    file.chunk("RIFF", body.data());
    // A short write counts as failure.
    return device.write(file.data()) == file.size();
}
