#pragma once

#include <QImage>

// The frames of the program's two animations, drawn from shapes alone so the
// clips need no font and no outside picture.
namespace ClipFrames {

// The home page: a turning globe with a ship sailing round it.
QImage globe(int frame, int frameCount, QSize size);
// The about box: the W/7 mark with a light sweeping across it.
QImage emblem(int frame, int frameCount, QSize size);

} // namespace ClipFrames
