#pragma once
// Where the image control places its picture.

#include "Pelorin/Export.h"
#include "classlib/TypInfo.h"

#include <QObject>

#include <cstdint>

// The enumeration lives in a namespace of its own so that Qt's meta-object system knows its
// values by name (the control's property, Designer, .ui files); everywhere else it is simply
// TPicturePosition.
namespace PelorinPlacement {
Q_NAMESPACE_EXPORT(PELORIN_EXPORT)

enum class TPicturePosition : std::uint8_t {
    bpTopLeft,
    bpTopRight,
    bpBottomLeft,
    bpBottomRight,
    bpCenter,
    bpTiled,
    bpStretched,
};
Q_ENUM_NS(TPicturePosition)

} // namespace PelorinPlacement

using PelorinPlacement::TPicturePosition;

template <> struct PELORIN_EXPORT classlib::TEnumTraits<TPicturePosition> {
    static const TEnumInfo& Info();
};
