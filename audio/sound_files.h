/*
 * Holds the bare file names of the effects and music tracks apart from their folder, so callers
 * join the two.
 */
#pragma once

#include <QString>

namespace rillmint::sound_files {

// Relative, so QDir resolves it against the process's current working directory.
inline const QString kFolder = QStringLiteral("ZOLsBGM");

inline const QString kSpin = QStringLiteral("カーソル移動4.mp3");
inline const QString kWin = QStringLiteral("電子ルーレット停止ボタンを押す.mp3");
inline const QString kBuy = QStringLiteral("アイテムを入手1.mp3");

inline const QString kTitleTrack = QStringLiteral("294_long_BPM88.mp3");
inline const QString kGameTrack = QStringLiteral("441_long_BPM100.mp3");
inline const QString kCreditsTrack = QStringLiteral("416_BPM128.mp3");

} // namespace rillmint::sound_files
