#pragma once
// Colour values of the chart framework and the stored descriptions.
//
// A TColor is a 32-bit number $00BBGGRR: red in the lowest byte, green in the
// second, blue in the third. A negative TColor names a system colour whose
// index is its lowest byte (clBtnFace = kSystemColorFlag | 15). Pixels of the
// back buffer are the other way round: 00RRGGBB as a 32-bit number, that is the
// bytes blue, green, red, 0 in memory.

#include <QColor>
#include <cstdint>

namespace vx::chart {

using TColor = std::int32_t;

inline constexpr TColor kSystemColorFlag = static_cast<TColor>(0xFF000000u);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clBtnFace = kSystemColorFlag | 15;
inline constexpr TColor clWindowText = kSystemColorFlag | 8;

// The number of system colours; indices from here on have no colour of their own.
inline constexpr int kSystemColorCount = 31;

// The RGB value ($00BBGGRR) of system colour `index` from the framework's fixed
// table; 0 (black) for an index without a colour.
TColor GetSysColor(int index);

// A system colour resolved to its RGB value; any other value unchanged.
TColor ColorToRGB(TColor color);

// The colour's three low bytes as an opaque QColor (system colours resolved).
QColor ToQColor(TColor color);

// The colour's three low bytes as a pixel 00RRGGBB (system colours resolved).
std::uint32_t ColorToPixel(TColor color);

}  // namespace vx::chart
