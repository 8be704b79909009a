#pragma once

#include <QString>

// File conversions behind the picture fields. The converted file lies in a
// directory private to the process and stays until the next conversion of
// the same kind replaces it. Failures throw Vel::VelmoraError.

// For a name ending in ".jpg" or ".jpeg" (lower case), the path of a BMP copy
// of the picture that the picture control can show; any other name unchanged.
QString JpegToBmpFile(const QString &fileName);

// The path of a baseline colour JPEG (quality 90) made from a picture file,
// whose format is chosen by the file's extension.
QString PictureToJpegFile(const QString &fileName);
