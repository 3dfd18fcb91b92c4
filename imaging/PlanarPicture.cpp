#include "imaging/PlanarPicture.h"

#include "imaging/ImageScaling.h"
#include "imaging/OutOfMemory.h"
#include "imaging/PlaneConversion.h"
#include "imaging/PlaneReduction.h"
#include "imaging/RenderGeometry.h"

#include <QPainter>

#include <cmath>

namespace imaging {

namespace {

// Copies smaller than this across or down are not worth keeping: drawing that small from the
// next larger copy reads little.
constexpr int kSmallestLevel = 64;
// Source pixels converted around the visible ones, so that smooth scaling at the edges of what
// is seen samples the same neighbours as it would in the whole image.
constexpr int kMargin = 2;

// part of the image in the pixels of a copy smaller by factor, rounded outward.
QRect LevelRect(const QRect& part, int factor) {
    const int left = part.left() / factor;
    const int top = part.top() / factor;
    const int right = (part.right() + factor) / factor;
    const int bottom = (part.bottom() + factor) / factor;
    return {left, top, right - left, bottom - top};
}

} // namespace

TPlanarPicture::TPlanarPicture(TPlanes planes) {
    FLevels.push_back({1, std::move(planes)});
    // The first copy is a quarter across: drawing at half size or more reads the image itself.
    for (int step = 4;; step = 2) {
        const TLevel& last = FLevels.back();
        if (last.Planes.Width / step < kSmallestLevel || last.Planes.Height / step < kSmallestLevel)
            break;
        FLevels.push_back({last.Factor * step, ReducePlanes(last.Planes, step)});
    }
}

std::size_t TPlanarPicture::LevelFor(QSize part, QSize target) const {
    for (std::size_t level = FLevels.size() - 1; level > 0; --level) {
        const int factor = FLevels[level].Factor;
        if (part.width() >= std::int64_t{target.width()} * factor &&
            part.height() >= std::int64_t{target.height()} * factor)
            return level;
    }
    return 0;
}

void TPlanarPicture::Render(QPainter& painter, const QRect& target, const QRect& source) const {
    const TPlanes& image = Planes();
    const QRect part = PartToDraw(Size(), target, source);
    if (part.isEmpty())
        return;
    const TRenderScope scope(painter, target);
    const QRectF dest(target);
    const QSize device = DeviceSize(painter, dest.size());
    const QRectF visible = VisibleArea(painter, dest);
    if (device.isEmpty() || visible.isEmpty())
        return;

    // Reductions come from the smallest copy that still has the pixels they need; the rest
    // from the image itself.
    const bool reduce = IsReduction(part.size(), device);
    const std::size_t levelIndex = reduce ? LevelFor(part.size(), device) : 0;
    const TLevel& level = FLevels[levelIndex];
    // Only the copy's pixels behind the visible destination are converted.
    const double perX = part.width() / dest.width(); // image pixels per logical pixel
    const double perY = part.height() / dest.height();
    const QRectF behind(part.left() + (visible.left() - dest.left()) * perX,
                        part.top() + (visible.top() - dest.top()) * perY, visible.width() * perX,
                        visible.height() * perY);
    const int factor = level.Factor;
    const QRect levelPart = QRectF(behind.topLeft() / factor, behind.size() / factor)
                                .toAlignedRect()
                                .adjusted(-kMargin, -kMargin, kMargin, kMargin) &
                            LevelRect(part, factor) &
                            QRect(0, 0, level.Planes.Width, level.Planes.Height);
    if (levelPart.isEmpty())
        return;
    // The image pixels the copy's part covers: a copy's last column and row may average fewer.
    const QRect covered =
        QRect(QPoint(levelPart.left() * factor, levelPart.top() * factor),
              QPoint((levelPart.right() + 1) * factor - 1, (levelPart.bottom() + 1) * factor - 1)) &
        QRect(0, 0, image.Width, image.Height);
    const QRectF coveredDest(dest.left() + (covered.left() - part.left()) / perX,
                             dest.top() + (covered.top() - part.top()) / perY,
                             covered.width() / perX, covered.height() / perY);
    const QSize size = reduce ? DeviceSize(painter, coveredDest.size()) : QSize();
    try {
        const QImage drawn = TranslateBadAlloc([&] {
            return FCache.Get({static_cast<int>(levelIndex), levelPart, size}, [&] {
                QImage converted = ConvertPart(level.Planes, levelPart);
                return reduce ? ScaleImage(converted, converted.rect(), size) : converted;
            });
        });
        if (!drawn.isNull())
            painter.drawImage(coveredDest, drawn);
    } catch (const EImageOutOfMemory&) {
        // Without the memory to convert, the picture is not drawn this time.
    }
}

QImage TPlanarPicture::ReducedPart(int factor, const QRect& part) const {
    const QRect cut = PartOfReduction(Size(), factor, part);
    if (cut.isEmpty())
        return {};
    // The smallest copy whose pixels are no larger than those asked for; the rest of the way is
    // a reduction of what it converts.
    std::size_t index = FLevels.size() - 1;
    while (FLevels[index].Factor > factor)
        --index;
    const TLevel& level = FLevels[index];
    const int rest = factor / level.Factor;
    const QRect levelPart = QRect(cut.topLeft() * rest, cut.size() * rest) &
                            QRect(0, 0, level.Planes.Width, level.Planes.Height);
    QImage converted = TranslateBadAlloc([&] { return ConvertPart(level.Planes, levelPart); });
    return rest == 1 ? converted : ReducePart(converted, converted.rect(), rest);
}

} // namespace imaging
