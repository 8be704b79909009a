#pragma once

#include <QByteArray>
#include <QImage>

// JPEG pictures in memory through libjpeg. A damaged picture is reported as
// Vel::VelmoraError carrying libjpeg's own text; libjpeg never ends the process.
class JpegCodec
{
public:
    // Decodes JPEG data into a 24-bit RGB image.
    static QImage decode(const QByteArray &data);

    // Encodes an image as a baseline colour JPEG of the given quality (1-100).
    static QByteArray encode(const QImage &image, int quality);
};
