#pragma once
// Colours: 0x00BBGGRR values, or system colours (clSystemColor plus an index) that follow the
// application's palette.

#include "classlib/Export.h"
#include "classlib/IdentInt.h"

#include <QColor>

#include <span>

namespace classlib {

using TColor = int;

inline constexpr TColor clSystemColor = -0x01000000;
inline constexpr TColor clWindow = clSystemColor + 5;
inline constexpr TColor clWindowText = clSystemColor + 8;
inline constexpr TColor clHighlight = clSystemColor + 13;
inline constexpr TColor clHighlightText = clSystemColor + 14;
inline constexpr TColor clBtnFace = clSystemColor + 15;
inline constexpr TColor clBtnShadow = clSystemColor + 16;
inline constexpr TColor clGrayText = clSystemColor + 17;
inline constexpr TColor clBtnText = clSystemColor + 18;
inline constexpr TColor clBtnHighlight = clSystemColor + 20;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

// The colour names a form file may use.
PELORIN_CLASSLIB_EXPORT std::span<const TIdentMapEntry> ColorIdents();
// System colours resolve against the application's current palette.
PELORIN_CLASSLIB_EXPORT QColor ColorToQColor(TColor color);

} // namespace classlib
