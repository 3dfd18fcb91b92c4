#pragma once
// Where a picture view shows its picture: the zoom and the image point at the view's centre,
// kept within the pan limits, for a picture and a view of given sizes. A pure value; the view
// only draws what it says. Sizes and points of the view are in device pixels, with the view's
// top-left corner at 0, 0; those of the picture in image pixels.

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class TViewGeometry {
public:
    static constexpr double kMinZoom = 1.0 / 16;
    static constexpr double kMaxZoom = 32;

    // No picture, fitted, at zoom 1.
    TViewGeometry() = default;

    QSize Picture() const { return FPicture; }
    QSizeF View() const { return FView; }
    double Zoom() const { return FZoom; }
    bool Fitted() const { return FFitted; }
    // The image point at the view's centre.
    QPointF Centre() const { return FCentre; }

    // The zoom that shows the whole picture as large as the view allows; 1 without a picture or
    // a view.
    double FitZoom() const;
    // The range of zoom: from the smaller of the fitted zoom and kMinZoom up to the larger of
    // kMaxZoom and the fitted zoom.
    double MinZoom() const;
    double MaxZoom() const;

    // The whole picture, centred; stays so on resize.
    void Fit();
    // The zoom, limited to its range, with the image point under viewPoint kept under it as far
    // as the pan limits allow. Ends fitted.
    void ZoomAbout(double zoom, QPointF viewPoint);
    // Moves the picture by delta as far as the pan limits allow; ends fitted when it moved.
    void PanBy(QPointF delta);
    // The image point to show at the view's centre, as far as the pan limits allow. Ends fitted.
    void SetCentre(QPointF imagePoint);
    // A view of another size: a fitted picture is fitted again, any other keeps its zoom (within
    // the new range) and centre (within the new limits).
    void Resize(QSizeF view);
    // Another picture. One of the same size that may keep the place (same location) keeps the
    // zoom and the centre, and a fitted one stays fitted; any other is fitted.
    void SetPicture(QSize picture, bool keepPlace);

    // Whether image pixels fall on whole device pixels: the zoom or its reciprocal is a whole
    // number (1, 2, 3 ... or 1/2, 1/3 ...).
    bool Aligned() const;
    // Where the image's top-left corner is drawn: at an aligned zoom on a whole device pixel,
    // so that at zoom 1 every image pixel is one device pixel; elsewhere exactly where zooming
    // about a point puts it, so that the point stays put along a sweep of zooms.
    QPointF Origin() const;
    // The picture's extent in the view.
    QRectF Extent() const;
    // The view's point of an image point, and the image point of a view point.
    QPointF ViewPoint(QPointF imagePoint) const;
    QPointF ImagePoint(QPointF viewPoint) const;

    bool operator==(const TViewGeometry&) const = default;

private:
    // Keeps the zoom in range and the centre within the pan limits.
    void Limit();

    QSize FPicture{0, 0};
    QSizeF FView;
    double FZoom = 1;
    QPointF FCentre;
    bool FFitted = true;
};
