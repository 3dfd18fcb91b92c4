#pragma once
/// @file
/// Colours: 0x00BBGGRR values, or system colours (clSystemColor plus an index) that follow the
/// application's palette.

#include "classlib/Export.h"
#include "classlib/IdentInt.h"

#include <QColor>

#include <span>

namespace classlib {

/// A colour: 0x00BBGGRR, or a system colour (clSystemColor plus an index).
using TColor = int;

/// The base of the system colours; clSystemColor + n is system colour n.
inline constexpr TColor clSystemColor = -0x01000000;
/// @name System colours
/// A system colour, resolved against the application's palette when drawn.
///@{
inline constexpr TColor clWindow = clSystemColor + 5;         ///< The background of text entry.
inline constexpr TColor clWindowText = clSystemColor + 8;     ///< Text on a window's background.
inline constexpr TColor clHighlight = clSystemColor + 13;     ///< The selection's background.
inline constexpr TColor clHighlightText = clSystemColor + 14; ///< Text on clHighlight.
inline constexpr TColor clBtnFace = clSystemColor + 15;       ///< The face of buttons and forms.
inline constexpr TColor clBtnShadow = clSystemColor + 16;     ///< The shadow of a raised edge.
inline constexpr TColor clGrayText = clSystemColor + 17;      ///< Dimmed text.
inline constexpr TColor clBtnText = clSystemColor + 18;       ///< Text on clBtnFace.
inline constexpr TColor clBtnHighlight = clSystemColor + 20;  ///< The light of a raised edge.
///@}

/// @name Fixed colours
/// A colour as 0x00BBGGRR.
///@{
inline constexpr TColor clBlack = 0x000000; ///< Black.
inline constexpr TColor clRed = 0x0000FF;   ///< Red.
inline constexpr TColor clLime = 0x00FF00;  ///< Full green.
inline constexpr TColor clBlue = 0xFF0000;  ///< Blue.
inline constexpr TColor clWhite = 0xFFFFFF; ///< White.
///@}

/// The colour names a form file may use.
PELORIN_CLASSLIB_EXPORT std::span<const TIdentMapEntry> ColorIdents();
/// The colour as Qt draws it; system colours resolve against the application's current palette.
PELORIN_CLASSLIB_EXPORT QColor ColorToQColor(TColor color);

} // namespace classlib
