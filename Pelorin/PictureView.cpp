#include "Pelorin/PictureView.h"

#include "Pelorin/Pelorin.h"
#include "Pelorin/PictureFrame.h"
#include "Pelorin/PictureTiles.h"
#include "Pelorin/PictureViewAccessible.h"
#include "Pelorin/TileCache.h"
#include "Pelorin/TileLoader.h"
#include "Pelorin/TilePainter.h"
#include "Pelorin/ViewGeometry.h"
#include "Pelorin/WebPicturePrivate.h"

#include "imaging/ArrivingPicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// One step of zoomIn and zoomOut; a notch of the wheel is half a step.
const double kZoomStep = std::sqrt(2.0);
// Angle units of one notch of a mouse wheel.
constexpr double kWheelNotch = 120;
// An arrow key pans by this part of the view's size.
constexpr double kKeyPan = 0.1;
// The memory for converted tiles beyond those of the frame drawn: a few views' worth.
constexpr std::size_t kTileBudget = std::size_t{64} << 20;
// A zoom or pan is over once the view has been still this long: it is then drawn smoothly.
constexpr auto kStill = std::chrono::milliseconds(100);
// The most a tile takes.
constexpr std::size_t kTileBytes = std::size_t{4} * kTileSize * kTileSize;
// How often an arriving picture is looked at, and shown when it has changed.
constexpr int kArrivalInterval = 100;
// The pixels of a reduction below the rows of an arriving picture that are final that may still
// change: its copies finish a block of rows at a time, and a row's colour takes in the chroma of
// the row below.
constexpr int kArrivalMargin = 4;
// Rows arriving are shown a part of a tile at a time, in pixels of the reduction drawn: each
// time, the tiles they cross are converted again.
constexpr int kArrivalStep = kTileSize / 8;

// Fills the view but for the picture's extent.
void FillAround(QPainter& painter, const QRectF& view, const QRectF& extent, QColor colour) {
    if (extent.isEmpty())
        return painter.fillRect(view, colour);
    painter.fillRect(QRectF(view.left(), view.top(), view.width(), extent.top() - view.top()),
                     colour);
    painter.fillRect(
        QRectF(view.left(), extent.bottom(), view.width(), view.bottom() - extent.bottom()),
        colour);
    painter.fillRect(
        QRectF(view.left(), extent.top(), extent.left() - view.left(), extent.height()), colour);
    painter.fillRect(
        QRectF(extent.right(), extent.top(), view.right() - extent.right(), extent.height()),
        colour);
}

} // namespace

class TPictureViewPrivate {
public:
    explicit TPictureViewPrivate(TPictureView* view)
        : q_ptr(view), FTiles(kTileBudget), FLoader([this](const TTileKey& key, QImage tile) {
              FTiles.Insert(key, std::move(tile));
              UpdateTile(key);
          }) {
        FStill.setSingleShot(true);
        FStill.setInterval(kStill);
        QObject::connect(&FStill, &QTimer::timeout, q_ptr, [this] {
            if (FDrewInterim)
                q_ptr->update();
        });
    }

    // The geometry's view size for the widget's size.
    QSizeF DeviceSize() const;
    // A widget point in device pixels.
    QPointF DevicePoint(QPointF widgetPoint) const;
    // Takes the control's picture: the place is kept when keepPlace and the location and size
    // are the same as the picture's shown.
    void TakePicture(bool keepPlace);
    // Shows picture, of the location; the place is kept as TakePicture keeps it.
    void Show(std::shared_ptr<const imaging::TDecodedPicture> picture, const QString& location,
              bool keepPlace);
    // The control's picture publishes what arrives for this view, or no longer does.
    void WatchArrival(bool watch);
    // Takes what has arrived of the control's picture and shows it when it has changed.
    void LookAtArrival();
    // Shows the control's picture in place of what arrived, when that was shown.
    void EndArrival();
    // The rows of the shown picture that have arrived: all of them but while rows arrive.
    int RowsArrived() const;
    // Repaints what a tile that came changes: its place when it is of the reduction drawn last,
    // else the whole view.
    void UpdateTile(const TTileKey& key);
    // Repaints the rows of the picture from `first` on, down to `end`.
    void UpdateRows(int first, int end);
    // Applies a change of the geometry: one repaint and the signals of what changed. Returns
    // whether it changed.
    template <class Change> bool Apply(Change change);
    // Applies a zoom or pan: frames are interim until the view has been still for kStill.
    template <class Change> void Move(Change change);

    TPictureView* q_ptr;
    Q_DECLARE_PUBLIC(TPictureView)

    QPointer<TPelorin> FControl;
    // The control the view loads into itself, made on first use.
    std::unique_ptr<TPelorin> FOwnControl;
    QMetaObject::Connection FFollowing;
    QMetaObject::Connection FFollowingDownloads;
    // Shown in place of the control's picture while there is one.
    std::shared_ptr<const imaging::TDecodedPicture> FFrame;
    std::shared_ptr<const imaging::TDecodedPicture> FPicture;
    QString FLocation;
    TViewGeometry FGeometry;
    // The tile of the whole picture, the last resort of drawing, is of this reduction.
    int FOverview = 1;
    TTileCache FTiles;
    TTilePainter FPainter;
    TTileLoader FLoader;
    // The layout drawn last.
    TTileLayout FLayout;
    // Where the left button went down last, while it is held (device pixels).
    std::optional<QPointF> FDrag;

    // Whether pictures are shown while they arrive; the arriving picture of the control's
    // download under way, and of the download whose picture the control holds (not shown again);
    // what was last taken of it, shown in place of the control's picture while it has one; and
    // what pictureArriving last told.
    bool FProgressive = true;
    std::shared_ptr<const imaging::TArrivingPicture> FArriving;
    std::shared_ptr<const imaging::TArrivingPicture> FArrived;
    imaging::TArrivingPicture::TSight FSight;
    // The rows of the sight before it: drawn until the tiles of the rows since have come.
    int FRowsBefore = 0;
    int FPercent = -1;
    int FScans = -1;
    QTimer FArrivalTimer;
    // Runs while the view zooms or pans, and a while after.
    QTimer FStill;
    // Whether the last frame was drawn as an interim one.
    bool FDrewInterim = false;
};

QSizeF TPictureViewPrivate::DeviceSize() const {
    Q_Q(const TPictureView);
    return QSizeF(q->size()) * q->devicePixelRatioF();
}

QPointF TPictureViewPrivate::DevicePoint(QPointF widgetPoint) const {
    Q_Q(const TPictureView);
    return widgetPoint * q->devicePixelRatioF();
}

template <class Change> bool TPictureViewPrivate::Apply(Change change) {
    Q_Q(TPictureView);
    const TViewGeometry before = FGeometry;
    change(FGeometry);
    if (FGeometry == before)
        return false;
    q->update();
    if (FGeometry.Zoom() != before.Zoom())
        emit q->zoomChanged(FGeometry.Zoom());
    if (FGeometry.Fitted() != before.Fitted())
        emit q->fittedChanged(FGeometry.Fitted());
    if (FGeometry.Picture() != before.Picture()) {
        q->updateGeometry();
        emit q->pictureSizeChanged(FGeometry.Picture());
    }
    return true;
}

template <class Change> void TPictureViewPrivate::Move(Change change) {
    if (Apply(change))
        FStill.start();
}

void TPictureViewPrivate::TakePicture(bool keepPlace) {
    Q_Q(TPictureView);
    auto picture = FFrame ? FFrame : FControl ? FControl->WebPicture()->DecodedPicture() : nullptr;
    // The picture's own location: the viewer gives its picture a location without the control.
    // A frame is of the place of the control's picture that it stands beside.
    const QString location =
        FControl ? QString::fromStdString(TWebPicturePrivate::Location(*FControl->WebPicture()))
                 : QString();
    // What arrived of this picture is not shown again.
    FArrived = FArriving;
    FSight = {};
    Show(std::move(picture), location, keepPlace);
    emit q->pictureChanged();
}

void TPictureViewPrivate::Show(std::shared_ptr<const imaging::TDecodedPicture> picture,
                               const QString& location, bool keepPlace) {
    Q_Q(TPictureView);
    const bool samePlace = keepPlace && location == FLocation;
    const QSize size = picture ? picture->Size() : QSize(0, 0);
    if (picture != FPicture) {
        // A refresh shows the picture before it until the new one's tiles have come.
        if (samePlace && picture && FPicture && size == FPicture->Size()) {
            FTiles.MakeStale();
            FPainter.MakeStale();
        } else {
            FTiles.Clear();
            FPainter.Reset();
        }
        FLoader.SetPicture(picture);
    }
    FPicture = std::move(picture);
    FLocation = location;
    FOverview = OverviewFactor(size);
    Apply([&](TViewGeometry& geometry) { geometry.SetPicture(size, samePlace); });
    q->update();
}

void TPictureViewPrivate::WatchArrival(bool watch) {
    if (FControl && FProgressive)
        TWebPicturePrivate::WatchArrival(*FControl->WebPicture(), watch);
}

void TPictureViewPrivate::LookAtArrival() {
    Q_Q(TPictureView);
    if (!FControl || !FControl->downloading() || !FProgressive) {
        FArrivalTimer.stop();
        EndArrival();
        return;
    }
    // A frame stands in place of the control's picture, and of what arrives of the next one.
    if (FFrame)
        return;
    auto arriving = TWebPicturePrivate::Arriving(*FControl->WebPicture());
    if (arriving != FArriving) {
        // The next download: what arrived of the one before goes.
        EndArrival();
        FArriving = std::move(arriving);
        FPercent = FScans = -1;
    }
    if (!FArriving || FArriving == FArrived)
        return;
    imaging::TArrivingPicture::TSight sight = FArriving->Sight();
    // The finished picture comes as the control's.
    if (!sight.Picture || sight.Complete || sight.Picture == FSight.Picture)
        return;
    const bool moreRows = FSight.Picture && sight.Kind == imaging::TArrivingPicture::TKind::Rows;
    if (moreRows && sight.Rows < sight.Picture->Size().height() &&
        sight.Rows < FSight.Rows + kArrivalStep * FLayout.Factor)
        return;
    const int before = FSight.Picture ? FSight.Rows : -1;
    FRowsBefore = std::max(before, 0);
    FSight = std::move(sight);
    const QString location =
        QString::fromStdString(TWebPicturePrivate::Location(*FControl->WebPicture()));
    if (before < 0) {
        Show(FSight.Picture, location, true);
    } else {
        // Tiles of the rows that were final stay as they are, and so do the coarser ones that
        // only stand in for missing tiles; the rest come again.
        FLoader.SetPicture(FSight.Picture);
        FPicture = FSight.Picture;
        if (FSight.Kind == imaging::TArrivingPicture::TKind::Rows) {
            const int finest = FLayout.Factor;
            const auto changed = [before, finest](const TTileKey& key) {
                return key.Factor <= finest &&
                       (TileRect(key).bottom() + 1 + kArrivalMargin) * key.Factor > before;
            };
            FTiles.MakeStale(changed);
            FPainter.MakeStale(changed);
            UpdateRows(before - kArrivalMargin * finest, FSight.Rows);
        } else {
            FTiles.MakeStale();
            FPainter.MakeStale();
            q->update();
        }
    }
    if (FSight.Percent != FPercent || FSight.Scans != FScans) {
        FPercent = FSight.Percent;
        FScans = FSight.Scans;
        emit q->pictureArriving(FPercent, FScans);
    }
}

void TPictureViewPrivate::EndArrival() {
    if (!FSight.Picture)
        return;
    FSight = {};
    TakePicture(true);
}

void TPictureViewPrivate::UpdateTile(const TTileKey& key) {
    Q_Q(TPictureView);
    if (key.Factor != FLayout.Factor)
        return q->update();
    const QRect tile = TileRect(key);
    // Smooth scaling reaches a pixel past the tile's edges.
    const QRectF device(FLayout.Origin + QPointF(tile.topLeft()) * FLayout.Scale,
                        QSizeF(tile.size()) * FLayout.Scale);
    const qreal ratio = q->devicePixelRatioF();
    q->update(QRectF(device.topLeft() / ratio, device.size() / ratio)
                  .toAlignedRect()
                  .adjusted(-2, -2, 2, 2));
}

void TPictureViewPrivate::UpdateRows(int first, int end) {
    Q_Q(TPictureView);
    const QRectF extent = FGeometry.Extent();
    const int height = FGeometry.Picture().height();
    if (height <= 0)
        return;
    const qreal ratio = q->devicePixelRatioF();
    const double top = extent.top() + extent.height() * std::max(first, 0) / height;
    const double bottom = extent.top() + extent.height() * std::min(end, height) / height;
    q->update(
        QRectF(extent.left() / ratio, top / ratio, extent.width() / ratio, (bottom - top) / ratio)
            .toAlignedRect()
            .adjusted(-2, -2, 2, 2));
}

int TPictureViewPrivate::RowsArrived() const {
    if (FSight.Picture && FSight.Kind == imaging::TArrivingPicture::TKind::Rows)
        return FSight.Rows;
    return FPicture ? FPicture->Size().height() : 0;
}

TPictureView::TPictureView(QWidget* parent)
    : QWidget(parent), FPrivate(std::make_unique<TPictureViewPrivate>(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    TPictureViewAccessible::Attach(*this);
    Q_D(TPictureView);
    d->FArrivalTimer.setInterval(kArrivalInterval);
    connect(&d->FArrivalTimer, &QTimer::timeout, this, [d] { d->LookAtArrival(); });
}

TPictureView::~TPictureView() {
    Q_D(TPictureView);
    // The view's own control goes with the view's state: it must find nothing to tell.
    disconnect(d->FFollowing);
    disconnect(d->FFollowingDownloads);
    d->WatchArrival(false);
}

void TPictureView::setControl(TPelorin* control) {
    Q_D(TPictureView);
    disconnect(d->FFollowing);
    disconnect(d->FFollowingDownloads);
    d->WatchArrival(false);
    d->FControl = control;
    d->FSight = {};
    d->FArriving.reset();
    d->FArrived.reset();
    d->WatchArrival(true);
    if (control) {
        d->FFollowing =
            connect(control, &TPelorin::pictureChanged, this, [d] { d->TakePicture(true); });
        d->FFollowingDownloads =
            connect(control, &TPelorin::downloadingChanged, this, [d](bool downloading) {
                if (downloading && d->FProgressive)
                    d->FArrivalTimer.start();
                else
                    d->LookAtArrival();
            });
        if (control->downloading() && d->FProgressive)
            d->FArrivalTimer.start();
    }
    d->TakePicture(false);
}

void TPictureView::setFrame(const TPictureFrame& frame) {
    Q_D(TPictureView);
    if (frame.FPicture == d->FFrame)
        return;
    d->FFrame = frame.FPicture;
    d->TakePicture(true);
}

TPelorin* TPictureView::control() const {
    Q_D(const TPictureView);
    return d->FControl;
}

void TPictureView::load(const QString& location) {
    Q_D(TPictureView);
    if (!d->FOwnControl)
        d->FOwnControl = std::make_unique<TPelorin>(static_cast<classlib::TComponent*>(nullptr));
    if (d->FControl != d->FOwnControl.get())
        setControl(d->FOwnControl.get());
    d->FOwnControl->load(location);
}

double TPictureView::zoom() const {
    Q_D(const TPictureView);
    return d->FGeometry.Zoom();
}

void TPictureView::setZoom(double zoom) {
    Q_D(TPictureView);
    const QSizeF view = d->FGeometry.View();
    zoomAbout(zoom, QPointF(view.width() / 2, view.height() / 2) / devicePixelRatioF());
}

void TPictureView::zoomAbout(double zoom, QPointF viewPoint) {
    Q_D(TPictureView);
    d->Move([&](TViewGeometry& geometry) { geometry.ZoomAbout(zoom, d->DevicePoint(viewPoint)); });
}

bool TPictureView::fitted() const {
    Q_D(const TPictureView);
    return d->FGeometry.Fitted();
}

QSize TPictureView::pictureSize() const {
    Q_D(const TPictureView);
    return d->FGeometry.Picture();
}

QPointF TPictureView::imageCentre() const {
    Q_D(const TPictureView);
    return d->FGeometry.Centre();
}

void TPictureView::setImageCentre(QPointF imagePoint) {
    Q_D(TPictureView);
    d->Move([&](TViewGeometry& geometry) { geometry.SetCentre(imagePoint); });
}

QSize TPictureView::sizeHint() const {
    Q_D(const TPictureView);
    const QSize picture = d->FGeometry.Picture();
    if (picture.isEmpty())
        return QWidget::sizeHint();
    return (QSizeF(picture) / devicePixelRatioF()).toSize();
}

bool TPictureView::progressive() const {
    Q_D(const TPictureView);
    return d->FProgressive;
}

void TPictureView::setProgressive(bool value) {
    Q_D(TPictureView);
    if (value == d->FProgressive)
        return;
    d->WatchArrival(false);
    d->FProgressive = value;
    d->WatchArrival(true);
    if (value && d->FControl && d->FControl->downloading())
        d->FArrivalTimer.start();
    if (!value) {
        d->FArrivalTimer.stop();
        d->EndArrival();
    }
    emit progressiveChanged(value);
}

void TPictureView::zoomIn() {
    setZoom(zoom() * kZoomStep);
}

void TPictureView::zoomOut() {
    setZoom(zoom() / kZoomStep);
}

void TPictureView::fit() {
    Q_D(TPictureView);
    d->Apply([](TViewGeometry& geometry) { geometry.Fit(); });
}

void TPictureView::actualSize() {
    setZoom(1);
}

void TPictureView::paintEvent(QPaintEvent*) {
    Q_D(TPictureView);
    // A move to a screen of another pixel ratio changes the size in device pixels.
    if (d->FGeometry.View() != d->DeviceSize())
        d->Apply([&](TViewGeometry& geometry) { geometry.Resize(d->DeviceSize()); });
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // Drawn in device pixels: the geometry's own.
    painter.scale(1 / ratio, 1 / ratio);
    const TViewGeometry& geometry = d->FGeometry;
    const QRectF view(QPointF(), geometry.View());
    const QRectF extent = d->FPicture ? geometry.Extent() & view : QRectF();
    const QColor background = palette().color(backgroundRole());
    FillAround(painter, view, extent, background);
    if (extent.isEmpty())
        return;
    // Tiles reach past the picture's edges; a view the picture covers needs no clip.
    if (extent != view)
        painter.setClipRect(extent);
    d->FTiles.NextFrame();
    std::vector<TTileKey> wanted;
    const TTileKey overview{d->FOverview, 0, 0};
    if (!d->FTiles.Find(overview))
        wanted.push_back(overview);
    const TTileLayout layout = LayoutFor(geometry);
    d->FLayout = layout;
    d->FDrewInterim = d->FStill.isActive();
    std::vector<TTileKey> missing =
        d->FPainter.Paint(painter, layout, background, d->FOverview, d->FTiles, d->FDrewInterim);
    // Of a picture arriving by rows, the rows to come are the window colour, and their tiles
    // are not worth converting yet. The rows that came last are drawn once their tiles have
    // come: the tiles they stand in for hold fewer rows.
    const int rows = d->RowsArrived();
    if (rows < geometry.Picture().height()) {
        const bool waiting = std::any_of(missing.begin(), missing.end(), [&](const TTileKey& key) {
            const QRect tile = TileRect(key);
            return key.Factor == layout.Factor &&
                   (tile.bottom() + 1) * key.Factor > d->FRowsBefore &&
                   tile.top() * key.Factor < rows;
        });
        const int drawn = waiting ? d->FRowsBefore : rows;
        const QRectF whole = geometry.Extent();
        const double top = std::max(extent.top(), whole.top() + whole.height() * drawn /
                                                                    geometry.Picture().height());
        if (top < extent.bottom())
            painter.fillRect(QRectF(extent.left(), top, extent.width(), extent.bottom() - top),
                             palette().color(QPalette::Window));
        std::erase_if(missing, [rows](const TTileKey& key) {
            return TileRect(key).top() * key.Factor >= rows;
        });
    }
    wanted.insert(wanted.end(), missing.begin(), missing.end());
    // The ring is only worth converting while the cache has room for it: otherwise its tiles
    // would push each other out, and be converted again and again.
    std::size_t room = d->FTiles.Room();
    for (const TTileKey& key : RingAround(layout, geometry.Picture()))
        if (!d->FTiles.Contains(key) && room >= kTileBytes) {
            wanted.push_back(key);
            room -= kTileBytes;
        }
    d->FLoader.Want(std::move(wanted));
}

void TPictureView::resizeEvent(QResizeEvent*) {
    Q_D(TPictureView);
    d->Apply([&](TViewGeometry& geometry) { geometry.Resize(d->DeviceSize()); });
}

void TPictureView::wheelEvent(QWheelEvent* event) {
    Q_D(TPictureView);
    const QPointF notches = QPointF(event->angleDelta()) / kWheelNotch;
    if (event->modifiers() & Qt::ShiftModifier) {
        // Some platforms turn a vertical wheel with Shift into a horizontal one.
        const QSizeF view = d->FGeometry.View();
        const QPointF delta(notches.x() * view.width() * kKeyPan,
                            notches.y() * view.height() * kKeyPan);
        d->Move([&](TViewGeometry& geometry) { geometry.PanBy(delta); });
    } else {
        zoomAbout(zoom() * std::pow(kZoomStep, notches.y() / 2), event->position());
    }
    event->accept();
}

void TPictureView::mousePressEvent(QMouseEvent* event) {
    Q_D(TPictureView);
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    d->FDrag = d->DevicePoint(event->position());
    setCursor(Qt::ClosedHandCursor);
}

void TPictureView::mouseMoveEvent(QMouseEvent* event) {
    Q_D(TPictureView);
    if (!d->FDrag)
        return QWidget::mouseMoveEvent(event);
    const QPointF point = d->DevicePoint(event->position());
    const QPointF delta = point - *d->FDrag;
    d->FDrag = point;
    d->Move([&](TViewGeometry& geometry) { geometry.PanBy(delta); });
}

void TPictureView::mouseReleaseEvent(QMouseEvent* event) {
    Q_D(TPictureView);
    if (event->button() != Qt::LeftButton || !d->FDrag)
        return QWidget::mouseReleaseEvent(event);
    d->FDrag.reset();
    unsetCursor();
}

void TPictureView::keyPressEvent(QKeyEvent* event) {
    Q_D(TPictureView);
    const QSizeF view = d->FGeometry.View();
    const double across = view.width() * kKeyPan;
    const double down = view.height() * kKeyPan;
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Left:
        delta = {across, 0};
        break;
    case Qt::Key_Right:
        delta = {-across, 0};
        break;
    case Qt::Key_Up:
        delta = {0, down};
        break;
    case Qt::Key_Down:
        delta = {0, -down};
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    d->Move([&](TViewGeometry& geometry) { geometry.PanBy(delta); });
}

bool TPictureView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomAbout(zoom() * (1 + gesture->value()), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}
