#pragma once

#include <platform/core/PlatformExport.h>

#include <QImage>
#include <QSize>
#include <QWidget>

namespace Vel {

// A picture field of a record form. Clearing it shrinks the box to 0 x 0,
// in a layout too; the next picture brings back the size it had before.
// The picture is stored as PNG, or as JPEG where storedFormat says so; bytes
// loaded in the stored format are handed back unchanged, so a picture loses
// nothing by being saved again.
class VELMORA_PLATFORM_EXPORT ImageBox : public QWidget
{
    Q_OBJECT
    // Scales the picture to the box without distorting it, larger or smaller.
    Q_PROPERTY(bool scaledContents READ scaledContents WRITE setScaledContents)
    // "PNG" or "JPEG".
    Q_PROPERTY(QString storedFormat READ storedFormat WRITE setStoredFormat)

public:
    explicit ImageBox(QWidget *parent = nullptr);
    ~ImageBox() override;

    QImage picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void setPicture(const QImage &picture);
    void clear();

    bool scaledContents() const { return m_scaled; }
    void setScaledContents(bool scaled);
    QString storedFormat() const { return m_format; }
    void setStoredFormat(const QString &format);

    // The picture in the stored format; empty without a picture.
    QByteArray pictureData() const;
    // Throws Vel::VelmoraError when the bytes are no picture.
    void setPictureData(const QByteArray &bytes);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QByteArray m_data; // the loaded bytes while they are in the stored format
    QString m_format = QStringLiteral("PNG");
    bool m_scaled = false;
    bool m_shrunk = false;
    QSize m_shownSize;
    QSize m_shownMaximum;
};

} // namespace Vel
