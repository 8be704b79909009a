#pragma once

#include "PlatformExport.h"

#include <QImage>
#include <QSize>
#include <QWidget>

namespace Vel {

// A picture field of a record form. Clearing it shrinks the box to 0 x 0,
// in a layout too; the next picture brings back the size it had before.
class VELMORA_PLATFORM_EXPORT ImageBox : public QWidget
{
    Q_OBJECT

public:
    explicit ImageBox(QWidget *parent = nullptr);
    ~ImageBox() override;

    QImage picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void setPicture(const QImage &picture);
    void clear();

    // The picture in the stored form (PNG); empty without a picture.
    QByteArray pictureData() const;
    // Throws Vel::VelmoraError when the bytes are no picture.
    void setPictureData(const QByteArray &bytes);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    bool m_shrunk = false;
    QSize m_shownSize;
    QSize m_shownMaximum;
};

} // namespace Vel
