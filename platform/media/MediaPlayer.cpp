/*
 * Gets the player from a library loaded at run time, through the factory function that library
 * exports.
 */
#include "MediaPlayer.h"

#include <platform/system/LibraryLoader.h>

namespace Vel {

MediaPlayer *MediaPlayer::create(QObject *parent)
{
    return LibraryLoader::createResident<MediaPlayer, QObject>(QStringLiteral("VelmoraMediaPlayer"), "createMediaPlayer",
                                                      parent);
}

} // namespace Vel
