#include "Pelorin/Placement.h"

#include <QMetaEnum>

#include <algorithm>

using classlib::TRect;

// Form files name the values as Qt's meta-object system knows them.
const classlib::TEnumInfo& classlib::TEnumTraits<TPicturePosition>::Info() {
    static const TEnumInfo info = [] {
        const QMetaEnum values = QMetaEnum::fromType<TPicturePosition>();
        TEnumInfo result{values.enumName(), {}};
        for (int i = 0; i < values.keyCount(); ++i)
            result.Names.emplace_back(values.key(i));
        return result;
    }();
    return info;
}

namespace {

TRect PictureAt(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

std::vector<TRect> Tiles(int controlWidth, int controlHeight, int pictureWidth, int pictureHeight) {
    std::vector<TRect> tiles;
    // A picture without a positive size would never advance.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return tiles;
    for (int y = 0; y < controlHeight; y += pictureHeight)
        for (int x = 0; x < controlWidth; x += pictureWidth)
            tiles.push_back(PictureAt(x, y, pictureWidth, pictureHeight));
    return tiles;
}

} // namespace

std::vector<TRect> PicturePlacement(TPicturePosition position, int controlWidth, int controlHeight,
                                    int pictureWidth, int pictureHeight) {
    // The clamp at 0 comes before halving, so an odd spare pixel falls to the right or bottom.
    const int spareX = std::max(0, controlWidth - pictureWidth);
    const int spareY = std::max(0, controlHeight - pictureHeight);
    switch (position) {
    case TPicturePosition::bpTopLeft:
        return {PictureAt(0, 0, pictureWidth, pictureHeight)};
    case TPicturePosition::bpTopRight:
        return {PictureAt(spareX, 0, pictureWidth, pictureHeight)};
    case TPicturePosition::bpBottomLeft:
        return {PictureAt(0, spareY, pictureWidth, pictureHeight)};
    case TPicturePosition::bpBottomRight:
        return {PictureAt(spareX, spareY, pictureWidth, pictureHeight)};
    case TPicturePosition::bpCenter:
        return {PictureAt(spareX / 2, spareY / 2, pictureWidth, pictureHeight)};
    case TPicturePosition::bpTiled:
        return Tiles(controlWidth, controlHeight, pictureWidth, pictureHeight);
    case TPicturePosition::bpStretched:
        return {TRect{0, 0, controlWidth, controlHeight}};
    }
    return {};
}
