#include "PictureLimit.h"

#include <platform/core/VelmoraError.h>

namespace Vel {

bool PictureLimit::allows(qint64 width, qint64 height)
{
    // A size the header does not tell (-1) passes; Qt's reader then applies
    // its own allocation limit while decoding.
    return width <= 0 || height <= 0 || width * height <= maxPixels;
}

void PictureLimit::check(qint64 width, qint64 height)
{
    if (!allows(width, height)) {
        throw VelmoraError(QStringLiteral("图片太大（%1×%2 像素），最多只能打开 %3 万像素的图片")
                               .arg(width)
                               .arg(height)
                               .arg(maxPixels / 10000));
    }
}

} // namespace Vel
