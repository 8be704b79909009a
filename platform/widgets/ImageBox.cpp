/*
 * Shows one picture and converts it to and from stored bytes. Loading decodes the bytes, hands the
 * image to setPicture and then keeps the original bytes if their format matches the stored one;
 * pictureData returns those bytes, or else encodes the image anew. Any change of picture or stored
 * format drops the kept bytes, so they cannot go stale.
 */
#include "ImageBox.h"

#include "PictureLimit.h"
#include <platform/core/VelmoraError.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace Vel {

ImageBox::ImageBox(QWidget *parent)
    : QWidget(parent)
{
}

ImageBox::~ImageBox() = default;

void ImageBox::setPicture(const QImage &picture)
{
    if (picture.isNull()) {
        clear();
        return;
    }
    m_picture = picture;
    m_data.clear();
    if (m_shrunk) {
        m_shrunk = false;
        // The maximum goes back first, because a widget cannot be resized beyond it.
        setMaximumSize(m_shownMaximum);
        resize(m_shownSize);
    }
    update();
}

void ImageBox::clear()
{
    m_picture = QImage();
    m_data.clear();
    // Saved only on the first clear; a second one would record 0 x 0 as the size to return to. It
    // must also happen before the maximum changes, since that shrinks the widget at once.
    if (!m_shrunk) {
        m_shrunk = true;
        m_shownSize = size();
        m_shownMaximum = maximumSize();
    }
    // The maximum keeps a layout from growing the box again.
    setMaximumSize(0, 0);
    resize(0, 0);
    update();
}

void ImageBox::setScaledContents(bool scaled)
{
    m_scaled = scaled;
    update();
}

void ImageBox::setStoredFormat(const QString &format)
{
    m_format = format.toUpper();
    m_data.clear();
}

QByteArray ImageBox::pictureData() const
{
    if (m_picture.isNull() || !m_data.isEmpty())
        return m_data;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, m_format.toLatin1());
    if (m_format == QLatin1String("JPEG")) {
        writer.setQuality(90);
        // JPEG has no transparency, so the alpha channel is dropped here.
        writer.write(m_picture.convertToFormat(QImage::Format_RGB888));
    } else {
        writer.write(m_picture);
    }
    return bytes;
}

void ImageBox::setPictureData(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Format and size are read from the header before decoding, so an oversized picture is refused
    // first. Both failures throw before setPicture, leaving the current picture in place.
    const QByteArray format = reader.format().toUpper();
    const QSize size = reader.size();
    PictureLimit::check(size.width(), size.height());
    QImage picture;
    if (!reader.read(&picture))
        throw VelmoraError(QStringLiteral("无法识别图片数据（%1 字节）").arg(bytes.size()));
    setPicture(picture);
    // Must follow setPicture, which empties m_data.
    if (format == m_format.toLatin1() || (format == "JPG" && m_format == QLatin1String("JPEG")))
        m_data = bytes;
}

void ImageBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (m_scaled) {
        // A 100 x 50 picture in a 200 x 200 box is drawn 200 x 100, starting at y = 50.
        const QSize shown = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
        return;
    }
    // Unscaled pictures are only ever made smaller, and are drawn from the top left corner.
    const QImage shown = m_picture.size().boundedTo(size()) == m_picture.size()
        ? m_picture
        : m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(0, 0, shown);
}

} // namespace Vel
