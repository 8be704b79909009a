// Draws the program's animations and writes them as AVI files into the
// directory given: "w7.avi" for the home page, "About.avi" for the about box.

#include "AviWriter.h"
#include "ClipFrames.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

using Painter = QImage (*)(int frame, int frameCount, QSize size);

bool writeClip(const QString &fileName, Painter paint, QSize size, int frameCount, int fps)
{
    AviWriter writer(size, fps);
    for (int i = 0; i < frameCount; ++i)
        writer.addFrame(paint(i, frameCount, size));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !writer.write(file) || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: velmora-clips <directory>\n");
        return 2;
    }
    const QDir dir(app.arguments().at(1));
    const bool ok = writeClip(dir.filePath(QStringLiteral("w7.avi")), ClipFrames::globe, QSize(96, 64), 36, 12)
                 && writeClip(dir.filePath(QStringLiteral("About.avi")), ClipFrames::emblem, QSize(128, 56), 30, 12);
    return ok ? 0 : 1;
}
