#pragma once

#include <platform/core/PlatformExport.h>

#include <QString>

namespace Vel {

// A picture of a few bytes can declare billions of pixels; decoding it would
// take minutes and gigabytes. Every picture is measured from its header and
// refused above this size before it is decoded.
class VELMORA_PLATFORM_EXPORT PictureLimit
{
public:
    static constexpr qint64 maxPixels = 50'000'000;

    static bool allows(qint64 width, qint64 height);
    // Throws VelmoraError saying how large the picture is and what is allowed.
    static void check(qint64 width, qint64 height);
};

} // namespace Vel
