#pragma once
// Where the image control places its picture.

#include "classlib/TypInfo.h"

#include <cstdint>

enum class TPicturePosition : std::uint8_t {
    bpTopLeft,
    bpTopRight,
    bpBottomLeft,
    bpBottomRight,
    bpCenter,
    bpTiled,
    bpStretched,
};

template <> struct classlib::TEnumTraits<TPicturePosition> { static const TEnumInfo& Info(); };
