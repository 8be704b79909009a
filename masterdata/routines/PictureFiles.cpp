/*
 * Converts picture files to and from JPEG through fixed file names in one temporary directory.
 * Both public functions first clear their target with freshPrivateFile, then decode the source
 * into a QImage, then write the result and return its path. JPEG goes through JpegCodec, other
 * formats through Qt's image reader and writer.
 */
#include "PictureFiles.h"

#include "JpegCodec.h"

#include <platform/core/VelmoraError.h>
#include <platform/widgets/PictureLimit.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int jpegQuality = 90;

// Only the first ".jpg" (else the first ".jpeg") counts, and only when it
// ends the name: x.jpg.bak is no JPEG name, nor is photo.JPG.
bool isJpegName(const QString &fileName)
{
    // Looks at the first occurrence only, so a.jpg.jpg is refused: the extension is found at 1,
    // and 1 + 4 is not the length 9.
    const auto endsAtFirst = [&fileName](QLatin1StringView extension) {
        const qsizetype at = fileName.indexOf(extension);
        return at >= 0 && at + extension.size() == fileName.size();
    };
    return endsAtFirst(".jpg"_L1) || endsAtFirst(".jpeg"_L1);
}

// A path in the process's own temporary directory, cleared of what the last
// conversion left there, so that a failed conversion never shows an old picture.
QString freshPrivateFile(const QString &name)
{
    // Created on the first call and shared by all later ones; the directory is deleted when the
    // static is destroyed at program exit.
    static const QTemporaryDir dir;
    if (!dir.isValid())
        throw Vel::VelmoraError(u"无法创建临时目录：%1"_s.arg(dir.errorString()));
    const QString path = dir.filePath(name);
    QFile old(path);
    if (old.exists() && !old.remove())
        throw Vel::VelmoraError(u"无法删除临时文件 %1：%2"_s.arg(path, old.errorString()));
    return path;
}

QByteArray readPictureFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Vel::VelmoraError(u"无法打开图片文件 %1：%2"_s.arg(fileName, file.errorString()));
    return file.readAll();
}

QImage loadPicture(const QString &fileName)
{
    // Lower-cased, so photo.JPG is decoded here although isJpegName does not accept it.
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (format == "jpg" || format == "jpeg")
        return JpegCodec::decode(readPictureFile(fileName));
    if (!QImageReader::supportedImageFormats().contains(format))
        throw Vel::VelmoraError(u"不支持的图片文件类型：%1"_s.arg(fileName));
    QImageReader reader(fileName, format);
    // The size is asked for ahead of read, so that the limit is applied before the pixels are
    // decoded.
    const QSize size = reader.size();
    Vel::PictureLimit::check(size.width(), size.height());
    QImage image = reader.read();
    if (image.isNull())
        throw Vel::VelmoraError(u"无法读取图片文件 %1：%2"_s.arg(fileName, reader.errorString()));
    return image;
}

} // namespace

QString JpegToBmpFile(const QString &fileName)
{
    if (!isJpegName(fileName))
        return fileName;
    const QString bmp = freshPrivateFile(u"temp.bmp"_s);
    QImageWriter writer(bmp, "bmp");
    if (!writer.write(JpegCodec::decode(readPictureFile(fileName))))
        throw Vel::VelmoraError(u"无法写入临时文件 %1：%2"_s.arg(bmp, writer.errorString()));
    return bmp;
}

QString PictureToJpegFile(const QString &fileName)
{
    const QString jpg = freshPrivateFile(u"temp.jpg"_s);
    const QByteArray data = JpegCodec::encode(loadPicture(fileName), jpegQuality);
    QSaveFile file(jpg);
    // The short circuit keeps a partly written file from being committed; QSaveFile puts the data
    // under the final name only in commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw Vel::VelmoraError(u"无法写入临时文件 %1：%2"_s.arg(jpg, file.errorString()));
    return jpg;
}
