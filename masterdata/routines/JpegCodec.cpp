/*
 * Converts between JPEG bytes and QImage, with libjpeg's fatal errors turned into exceptions.
 * decode and encode own the C++ objects and the ErrorManager; decodeInto and encodeInto do the
 * libjpeg calls on pointers to them and report failure as false. An error inside libjpeg goes to
 * leaveOnError, which jumps back to the setjmp of the running function, and only after that
 * function has returned does the public method throw.
 */
#include "JpegCodec.h"

#include <platform/core/VelmoraError.h>
#include <platform/widgets/PictureLimit.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

// The libjpeg work runs in functions that hold no C++ objects of their own,
// so that the long jump out of libjpeg's error handler skips no destructor.

namespace {

struct ErrorManager
{
    // Must stay the first member: leaveOnError casts the jpeg_error_mgr pointer that libjpeg hands
    // it back to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set when the header declares more pixels than a picture may have.
    JDIMENSION refusedWidth = 0;
    JDIMENSION refusedHeight = 0;
};

[[noreturn]] void leaveOnError(j_common_ptr info)
{
    // The text is formatted before the jump, because the setjmp branch destroys the libjpeg object
    // it is built from.
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a truncated file, for instance) still give a picture; keep them
// off the console.
void ignoreMessage(j_common_ptr) {}

void installErrorManager(jpeg_error_mgr *base)
{
    // Fills in every handler with its default, so the two replacements have to come after it.
    jpeg_std_error(base);
    base->error_exit = leaveOnError;
    base->output_message = ignoreMessage;
}

bool decodeInto(const uchar *data, unsigned long size, QImage *image, ErrorManager *errors)
{
    jpeg_decompress_struct info;
    info.err = &errors->base;
    installErrorManager(&errors->base);
    // The jump target has to exist before the first libjpeg call that can raise an error.
    if (setjmp(errors->jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Checked once the header is read and before any pixel memory is taken. The refused size
    // travels back through errors, so that decode can report it.
    if (!Vel::PictureLimit::allows(info.image_width, info.image_height)) {
        errors->refusedWidth = info.image_width;
        errors->refusedHeight = info.image_height;
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Gives three bytes per pixel in the order of Format_RGB888, so rows can be decoded straight
    // into the image.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (image->isNull()) {
        std::snprintf(errors->message, sizeof errors->message, "picture too large (%ux%u)",
                      info.output_width, info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // The address is asked for row by row because QImage pads rows to four bytes: 5 pixels are
        // 15 bytes of data in a row of 16.
        JSAMPROW row = image->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// rgb is Format_RGB888. On return *out holds libjpeg's buffer (also after an
// error); the caller frees it.
bool encodeInto(const QImage &rgb, int quality, uchar **out, unsigned long *size,
                ErrorManager *errors)
{
    jpeg_compress_struct info;
    info.err = &errors->base;
    installErrorManager(&errors->base);
    if (setjmp(errors->jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets the quality, so jpeg_set_quality must
    // follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QImage JpegCodec::decode(const QByteArray &data)
{
    QImage image;
    ErrorManager errors{};
    if (!decodeInto(reinterpret_cast<const uchar *>(data.constData()),
                    static_cast<unsigned long>(data.size()), &image, &errors)) {
        // A non-zero width marks a picture refused for its size; otherwise message holds the
        // reason.
        if (errors.refusedWidth > 0)
            Vel::PictureLimit::check(errors.refusedWidth, errors.refusedHeight);
        throw Vel::VelmoraError(QStringLiteral("JPEG 图片无法解码：%1").arg(QString::fromLocal8Bit(errors.message)));
    }
    return image;
}

QByteArray JpegCodec::encode(const QImage &image, int quality)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // A null pointer makes jpeg_mem_dest allocate the buffer itself with malloc, hence std::free
    // below.
    uchar *buffer = nullptr;
    unsigned long size = 0;
    ErrorManager errors{};
    const bool encoded = encodeInto(rgb, quality, &buffer, &size, &errors);
    QByteArray result;
    if (encoded)
        result = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    // result holds its own copy by now, and freeing before the throw keeps a failed encoding from
    // leaking the buffer.
    std::free(buffer);
    if (!encoded)
        throw Vel::VelmoraError(QStringLiteral("JPEG 图片无法生成：%1").arg(QString::fromLocal8Bit(errors.message)));
    return result;
}
