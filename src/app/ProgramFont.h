#pragma once
// The window's font, DejaVu Sans Condensed (Debian's fonts-dejavu-extra, which
// the set-up installs), loaded from its files so that every machine lays the
// captions out alike, at a size where every stored caption fits its stored
// place. On the thread of the Qt application.

#include <QFont>

namespace vx {

// The font files, regular and bold.
inline constexpr const char* kProgramFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
};
inline constexpr int kProgramFontPixelSize = 10;

// The font, its files loaded on the first call; Qt's default family, narrowed,
// when a file is missing.
QFont ProgramFont();

}  // namespace vx
