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

TPlanarPicture::TPlanarPicture(TPlanes planes) : FSize(planes.Width, planes.Height) {
    const std::vector<int> steps = ReductionSteps(planes.Width, planes.Height);
    FLevels.push_back({1, std::move(planes)});
    for (const int step : steps) {
        const TLevel& last = FLevels.back();
        FLevels.push_back({last.Factor * step, ReducePlanes(last.Planes, step)});
    }
}

TPlanarPicture::TPlanarPicture(QSize size, std::vector<TLevel> levels,
                               std::shared_ptr<const void> owner)
    : FSize(size), FLevels(std::move(levels)), FOwner(std::move(owner)) {}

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
        QRect(QPoint(), FSize);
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
    while (index > 0 && FLevels[index].Factor > factor)
        --index;
    const TLevel& level = FLevels[index];
    if (level.Factor > factor)
        return EnlargedPart(level, factor, cut);
    const int rest = factor / level.Factor;
    const QRect levelPart = QRect(cut.topLeft() * rest, cut.size() * rest) &
                            QRect(0, 0, level.Planes.Width, level.Planes.Height);
    QImage converted = TranslateBadAlloc([&] { return ConvertPart(level.Planes, levelPart); });
    return rest == 1 ? converted : ReducePart(converted, converted.rect(), rest);
}

// A picture made of coarser copies alone (one still arriving) enlarges its finest: each of its
// pixels a sharp square, so that tiles put side by side show no seams.
QImage TPlanarPicture::EnlargedPart(const TLevel& level, int factor, const QRect& cut) const {
    const int grow = level.Factor / factor;
    const QRect levelPart = QRect(QPoint(cut.left() / grow, cut.top() / grow),
                                  QPoint(cut.right() / grow, cut.bottom() / grow)) &
                            QRect(0, 0, level.Planes.Width, level.Planes.Height);
    const QImage converted =
        TranslateBadAlloc([&] { return ConvertPart(level.Planes, levelPart); });
    const QImage enlarged = TranslateBadAlloc([&] {
        return converted.scaled(converted.size() * grow, Qt::IgnoreAspectRatio,
                                Qt::FastTransformation);
    });
    return enlarged.copy(cut.translated(-levelPart.topLeft() * grow));
}

} // namespace imaging
