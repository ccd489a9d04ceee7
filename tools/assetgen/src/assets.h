// Entry points of the asset generator.
#pragma once

#include <QString>

// images/: backgrounds, logos, window icon and staff-roll emblems.
void makePictures(const QString &root);
// images/ (shop items) and images/achievements/ (badges).
void makeIcons(const QString &root);
// ZOLsBGM/: sound effects and music, synthesized and encoded to MP3 with lame.
// With `wavDir` non-empty the intermediate WAV files are kept there.
void makeSounds(const QString &root, const QString &wavDir);
