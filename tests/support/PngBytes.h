#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// An image as the bytes of a PNG file, for fixtures that store or draw one.
inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
