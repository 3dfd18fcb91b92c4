#pragma once
/// @file
/// TPictureView: a widget that shows one picture whole, zoomed and panned.

#include "Pelorin/Export.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class TPelorin;
class TPictureFrame;
class TPictureViewPrivate;

/// Shows the picture of an image control (TPelorin), or of a control of its own that it loads
/// itself, fitted to the view at first; the user zooms about the cursor (wheel, pinch) and pans
/// (drag with the left button, arrow keys, Shift with the wheel).
///
/// The view shares the control's decoded picture (nothing of it is copied) and follows the
/// control's pictureChanged, on the UI thread. It never assigns the events of a picture it does
/// not own, and it may outlive the control it was given: it then keeps showing the last picture
/// it took. A new picture of the same location and size keeps the zoom and the image point at
/// the view's centre (a fitted view stays fitted); any other is shown fitted.
///
/// Zoom is in device pixels per image pixel: at 1 every image pixel is one pixel of the screen,
/// also on a screen scaled 2x, and the pixels shown are those of the picture's decode, bit for
/// bit. It ranges from the smaller of the fitted zoom and 1/16 up to 32 (or up to the fitted
/// zoom of a tiny picture). Shrunk, the picture is drawn smoothly (each pixel the mean of those
/// it covers); enlarged beyond twice its size, each image pixel is a sharp square. While it is
/// zoomed or panned (by the user or the calls below) each pixel drawn is the nearest image
/// pixel's, which takes half the time; once it has been still for 100 ms it is drawn smoothly
/// again.
///
/// Drawing converts only the part that is seen, in tiles of the picture or of its reduced
/// copies, on threads of Qt's global thread pool; the UI thread never waits for them. Until a
/// tile has come the view draws the closest coarser one it has, enlarged. The converted tiles
/// kept take a bounded amount of memory (some 64 MiB beyond those on screen), and the view keeps
/// one image of up to twice its size each way in device pixels to scale them from.
///
/// While the control downloads a JPEG and progressive is true (the default), the view shows the
/// picture as it arrives, placed as the finished one will be: a single-scan picture's rows from
/// the top, the rest of its area in the palette's window colour, or a progressive picture's whole
/// area at the quality of its scans so far (see TPelorin::setProgressive). It looks at what has
/// arrived at most ten times a second and never waits for the decoder. The control's picture and
/// its signals stay as they are, also the control's own drawing; once the download has ended the
/// view shows the control's picture again, the new one or, after a cancel or a failure, the one
/// before.
///
/// Every call is made on the UI thread, and every signal comes there.
class PELORIN_EXPORT TPictureView : public QWidget {
    Q_OBJECT
    /// Device pixels per image pixel; see setZoom. 1 while there is no picture.
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    /// Whether the whole picture is fitted to the view (the default), and stays fitted when the
    /// view is resized. Any zoom or pan by the user or setZoom ends it; fit() starts it again.
    Q_PROPERTY(bool fitted READ fitted NOTIFY fittedChanged)
    /// The picture's size in image pixels; 0 x 0 when there is none.
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY pictureSizeChanged)
    /// Whether the picture is shown while it arrives; true by default. See the class.
    Q_PROPERTY(bool progressive READ progressive WRITE setProgressive NOTIFY progressiveChanged)

public:
    /// An empty view, fitted, with no control.
    explicit TPictureView(QWidget* parent = nullptr);
    /// Stops the work it runs off the UI thread without waiting on it; the control it was given
    /// is left as it is.
    ~TPictureView() override;

    /// Shows the picture of control (held weakly: the control may be destroyed first) and follows
    /// it from now on; null shows nothing. The picture is shown fitted. The control's picture and
    /// its events stay the control's.
    void setControl(TPelorin* control);
    /// The control whose picture is shown: the one given, the view's own after load, or null.
    TPelorin* control() const;

    /// Shows the frame (one picture of a loop) in place of the control's picture, until a null
    /// frame brings the control's picture back. A frame or picture of the same size as the one
    /// shown keeps the zoom and the image point at the view's centre (a fitted view stays
    /// fitted); another is shown fitted. The frame's pixels are shared, not copied.
    void setFrame(const TPictureFrame& frame);

    /// Device pixels per image pixel; see the property.
    double zoom() const;
    /// Zooms about the view's centre, the value limited to the range above; ends fitted.
    void setZoom(double zoom);
    /// Zooms about a point of the view (in the widget's coordinates): the image point under it
    /// stays under it. Ends fitted.
    void zoomAbout(double zoom, QPointF viewPoint);
    /// Whether the picture is fitted; see the property.
    bool fitted() const;
    /// The picture's size; see the property.
    QSize pictureSize() const;
    /// The image point (in image pixels) at the view's centre.
    QPointF imageCentre() const;
    /// Pans so that the image point is at the view's centre, as far as the picture allows (it
    /// never leaves a gap on a side where it is larger than the view, and is centred on a side
    /// where it is smaller). Ends fitted.
    void setImageCentre(QPointF imagePoint);

    /// The size the picture needs at zoom 1, in the widget's coordinates; QWidget's without a
    /// picture.
    QSize sizeHint() const override;

    /// Whether the picture is shown while it arrives; see the property.
    bool progressive() const;
    /// Shows pictures while they arrive from the next download on, or stops showing them (at
    /// once). Emits progressiveChanged.
    void setProgressive(bool value);

public Q_SLOTS:
    /// Loads the location into a control of the view's own (made on first use, never shown, owned
    /// by the view), as TPelorin::load does, and shows its picture from then on.
    void load(const QString& location);
    /// One step larger, about the view's centre.
    void zoomIn();
    /// One step smaller, about the view's centre.
    void zoomOut();
    /// The whole picture, aspect kept, centred, as large as the view allows; stays fitted.
    void fit();
    /// One image pixel per device pixel, about the view's centre.
    void actualSize();

Q_SIGNALS:
    /// The zoom property changed.
    void zoomChanged(double zoom);
    /// The fitted property changed.
    void fittedChanged(bool fitted);
    /// The pictureSize property changed.
    void pictureSizeChanged(const QSize& size);
    /// The view shows another picture (the control's changed, or another control was given).
    void pictureChanged();
    /// The progressive property changed.
    void progressiveChanged(bool progressive);
    /// While a picture arrives, how much of it is shown: percent as TPelorin::pictureArriving
    /// gives it, and the complete scans of a progressive picture (0 for a single-scan one). At
    /// most ten times a second, when either changes.
    void pictureArriving(int percent, int scans);

protected:
    /// @cond INTERNAL
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    /// @endcond

private:
    std::unique_ptr<TPictureViewPrivate> FPrivate;
    Q_DECLARE_PRIVATE_D(FPrivate, TPictureView)
};
