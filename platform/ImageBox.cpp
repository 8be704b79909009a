/*
 * Holds one picture, paints it from the top left corner and converts it to and from bytes. clear()
 * saves the size and maximum before collapsing the box, and setPicture() restores them; m_shrunk
 * tells whether saved values are waiting.
 */
#include "ImageBox.h"

#include "PictureLimit.h"
#include "VelmoraError.h"

#include <QBuffer>
#include <QImageReader>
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
    if (m_shrunk) {
        m_shrunk = false;
        // The maximum goes back first, because resize() is bound by it.
        setMaximumSize(m_shownMaximum);
        resize(m_shownSize);
    }
    update();
}

void ImageBox::clear()
{
    m_picture = QImage();
    // Only the first of several clear() calls saves the size; a second would save 0 x 0 and the
    // box could not grow back.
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

QByteArray ImageBox::pictureData() const
{
    QByteArray bytes;
    if (m_picture.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_picture.save(&buffer, "PNG");
    return bytes;
}

void ImageBox::setPictureData(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so the limit is checked before memory
    // is taken for them.
    const QSize size = reader.size();
    PictureLimit::check(size.width(), size.height());
    const QImage picture = reader.read();
    if (picture.isNull())
        throw VelmoraError(QStringLiteral("无法识别图片数据（%1 字节）").arg(bytes.size()));
    setPicture(picture);
}

void ImageBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // A picture that fits both ways is drawn as it is, never enlarged; one of 200 x 100 in a 100 x
    // 100 box is drawn 100 x 50.
    const QImage shown = m_picture.size().boundedTo(size()) == m_picture.size()
        ? m_picture
        : m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(0, 0, shown);
}

} // namespace Vel
