#pragma once
/// @file
/// Where the image control places its picture.

#include "Pelorin/Export.h"
#include "classlib/TypInfo.h"

#include <QObject>

#include <cstdint>

/// The placements of the image control's picture. The enumeration lives in a namespace of its own
/// so that Qt's meta-object system knows its values by name (the control's property, Designer, .ui
/// files); everywhere else it is simply TPicturePosition.
namespace PelorinPlacement {
Q_NAMESPACE_EXPORT(PELORIN_EXPORT)

/// Where the picture goes in the control. On a side where the picture is larger than the control
/// it starts at the control's left or top edge, whatever the placement, and what does not fit is
/// clipped.
enum class TPicturePosition : std::uint8_t {
    bpTopLeft,     ///< At the top left corner, at its own size.
    bpTopRight,    ///< At the top right corner, at its own size.
    bpBottomLeft,  ///< At the bottom left corner, at its own size.
    bpBottomRight, ///< At the bottom right corner, at its own size.
    bpCenter,      ///< Centred, at its own size.
    bpTiled,       ///< Repeated from the top left corner across the whole control.
    bpStretched,   ///< Stretched to the whole control, aspect not kept.
};
Q_ENUM_NS(TPicturePosition)

} // namespace PelorinPlacement

using PelorinPlacement::TPicturePosition;

/// The placements by name, for form files ("bpCenter").
template <> struct PELORIN_EXPORT classlib::TEnumTraits<TPicturePosition> {
    /// The names and values of the placements.
    static const TEnumInfo& Info();
};
