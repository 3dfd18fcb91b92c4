/*
 * Keeps the placement as a zoom and the image point at the view's centre, and derives origin,
 * extent and point conversions from them on demand. Panning, zooming and recentring end in Limit,
 * which clamps the zoom before the centre because the centre's range depends on the zoom. The
 * fitted flag decides whether a new view size, or the same picture size with its place kept, is
 * fitted again or only limited.
 */
#include "Pelorin/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The centre along one axis: the middle of a picture no larger than the view, else as near to
// wanted as leaves no gap at either end.
double LimitCentre(double wanted, int picture, double view, double zoom) {
    const double extent = picture * zoom;
    if (extent <= view)
        return picture / 2.0;
    const double half = view / 2 / zoom;
    // A 1000 pixel picture at zoom 2 in an 800 pixel view has half = 200, so the centre stays
    // within 200 to 800. The extent test above keeps half below picture / 2, so the clamp's bounds
    // are in order.
    return std::clamp(wanted, half, picture - half);
}

} // namespace

double TViewGeometry::FitZoom() const {
    if (FPicture.isEmpty() || FView.isEmpty())
        return 1;
    return std::min(FView.width() / FPicture.width(), FView.height() / FPicture.height());
}

double TViewGeometry::MinZoom() const {
    return std::min(FitZoom(), kMinZoom);
}

double TViewGeometry::MaxZoom() const {
    return std::max(FitZoom(), kMaxZoom);
}

void TViewGeometry::Fit() {
    FFitted = true;
    FZoom = FitZoom();
    FCentre = QPointF(FPicture.width() / 2.0, FPicture.height() / 2.0);
}

void TViewGeometry::ZoomAbout(double zoom, QPointF viewPoint) {
    // The point under viewPoint without the origin's rounding, so that a sweep of zooms about
    // one point does not drift by it.
    const QPointF viewCentre(FView.width() / 2, FView.height() / 2);
    // Taken at the old zoom, so it must come before FZoom changes. With the centre at 500, zoom 1
    // and a point 100 right of the view's centre, this is 600; at zoom 2 the centre becomes 600 -
    // 50 = 550.
    const QPointF imagePoint = FCentre + (viewPoint - viewCentre) / FZoom;
    FFitted = false;
    FZoom = std::clamp(zoom, MinZoom(), MaxZoom());
    FCentre = imagePoint - (viewPoint - viewCentre) / FZoom;
    Limit();
}

void TViewGeometry::PanBy(QPointF delta) {
    const QPointF before = FCentre;
    FCentre -= delta / FZoom;
    Limit();
    // Compared after Limit: a pan that the limits undo leaves a fitted picture fitted, so it still
    // follows resizes.
    if (FCentre != before)
        FFitted = false;
}

void TViewGeometry::SetCentre(QPointF imagePoint) {
    FFitted = false;
    FCentre = imagePoint;
    Limit();
}

void TViewGeometry::Resize(QSizeF view) {
    FView = view;
    if (FFitted)
        Fit();
    else
        Limit();
}

void TViewGeometry::SetPicture(QSize picture, bool keepPlace) {
    const bool keep = keepPlace && picture == FPicture;
    FPicture = picture;
    if (!keep || FFitted)
        Fit();
    else
        Limit();
}

bool TViewGeometry::Aligned() const {
    const auto whole = [](double value) { return std::abs(value - std::round(value)) < 1e-9; };
    return whole(FZoom) || whole(1 / FZoom);
}

QPointF TViewGeometry::Origin() const {
    const QPointF origin(FView.width() / 2 - FCentre.x() * FZoom,
                         FView.height() / 2 - FCentre.y() * FZoom);
    return Aligned() ? QPointF(std::round(origin.x()), std::round(origin.y())) : origin;
}

QRectF TViewGeometry::Extent() const {
    return {Origin(), QSizeF(FPicture) * FZoom};
}

QPointF TViewGeometry::ViewPoint(QPointF imagePoint) const {
    return Origin() + imagePoint * FZoom;
}

QPointF TViewGeometry::ImagePoint(QPointF viewPoint) const {
    return (viewPoint - Origin()) / FZoom;
}

void TViewGeometry::Limit() {
    FZoom = FPicture.isEmpty() ? 1 : std::clamp(FZoom, MinZoom(), MaxZoom());
    FCentre = QPointF(LimitCentre(FCentre.x(), FPicture.width(), FView.width(), FZoom),
                      LimitCentre(FCentre.y(), FPicture.height(), FView.height(), FZoom));
}
