#include "Pelorin/Pelorin.h"

#include "Pelorin/KeptDecode.h"
#include "Pelorin/PelorinAccessible.h"
#include "Pelorin/Placement.h"
#include "Pelorin/WebPicturePrivate.h"

#include "classlib/Thread.h"
#include "classlib/TypInfo.h"
#include "imaging/ArrivingPicture.h"

#include <algorithm>

#include <QPainter>
#include <QTimer>

#include <atomic>
#include <cstdint>

using classlib::TObject;

namespace {

// How often an arriving picture is looked at, and repainted when it has changed.
constexpr int kArrivalInterval = 100;
// The image rows above those that arrived last that may change as more arrive: drawn reduced,
// the rows come from copies that finish a block of rows at a time.
constexpr int kArrivalMargin = 64;

} // namespace

class TPelorinPrivate {
public:
    TWebPicture* FWebPicture = nullptr;
    TPicturePosition FPicturePosition = TPicturePosition::bpTopLeft;

    // Counts the downloads started; an end queued for an earlier one leaves errorString alone.
    std::atomic<unsigned> FDownloadsStarted{0};
    // Read and written on the control's thread only.
    QString FLocation;
    QString FErrorString;
    bool FDownloading = false;
    QSize FPictureSize{0, 0};
    QDateTime FLastModified;
    int FRefreshInterval = 0;
    QTimer FRefreshTimer;
    // The arriving picture of the download under way while progressive, what was last taken of it
    // (drawn in place of the picture while it has one) and the percent last signalled.
    bool FProgressive = false;
    std::shared_ptr<const imaging::TArrivingPicture> FArriving;
    imaging::TArrivingPicture::TSight FSight;
    int FPercent = -1;
    QTimer FArrivalTimer;
    // Counts loadKept's calls and what makes a kept picture out of date before it is shown (a
    // download started, a location loaded); a decode that comes back to another count is dropped.
    unsigned FKeptCount = 0;
    std::unique_ptr<TKeptDecodes> FKeptDecodes;
};

TPelorin::TPelorin(classlib::TComponent* owner)
    : TGraphicControl(owner), FPrivate(std::make_unique<TPelorinPrivate>()) {
    Q_D(TPelorin);
    d->FWebPicture = new TWebPicture;
    d->FWebPicture->OnChange = classlib::TNotifyEvent(this, &TPelorin::PictureChanged);
    SetWidth(100);
    SetHeight(100);
    d->FWebPicture->OnDownLoadError = TDownloadErrorEvent(this, &TPelorin::PictureDownLoadError);
    d->FWebPicture->OnDownLoadCancel = TDownloadCancelEvent(this, &TPelorin::PictureDownLoadCancel);
    d->FWebPicture->OnDownLoadProgress =
        TDownloadProgressEvent(this, &TPelorin::PictureDownLoadProgress);
    d->FWebPicture->OnDownLoadComplete =
        TDownloadCompleteEvent(this, &TPelorin::PictureDownLoadComplete);
    d->FWebPicture->OnDownloadStart = classlib::TNotifyEvent(this, &TPelorin::PictureDownloadStart);
    d->FWebPicture->OnDownloadEnd = TDownloadEndEvent(this, &TPelorin::PictureDownloadEnd);
    d->FRefreshTimer.setSingleShot(true);
    // A location that is no http URL, or a download under way, lets the count lapse: the end
    // of the next download starts it again.
    connect(&d->FRefreshTimer, &QTimer::timeout, this,
            [d] { Guarded([d] { d->FWebPicture->Refresh(); }); });
    d->FArrivalTimer.setInterval(kArrivalInterval);
    connect(&d->FArrivalTimer, &QTimer::timeout, this,
            [this] { Guarded([this] { ShowArrival(); }); });
    d->FKeptDecodes = std::make_unique<TKeptDecodes>(
        [this](std::function<void()> call) { Post(std::move(call)); });
    TPelorinAccessible::Attach(*this);
}

TPelorin::~TPelorin() {
    Q_D(TPelorin);
    // Before anything it posts to could go.
    d->FKeptDecodes.reset();
    // Once the picture is gone its worker raises nothing more, so nothing is queued below.
    delete d->FWebPicture;
}

const classlib::TClassInfo& TPelorin::StaticClass() {
    using namespace classlib;
    static const TClassInfo info{
        "TPelorin",
        &TGraphicControl::StaticClass(),
        {
            MakeObjectProp<TPelorin, TWebPicture>("WebPicture", &TPelorin::WebPicture),
            MakeProp<TPelorin, TPicturePosition>("PicturePosition", &TPelorin::PicturePosition,
                                                 &TPelorin::SetPicturePosition),
            MakeEventProp("OnDownLoadError", &TPelorin::OnDownLoadError),
            MakeEventProp("OnDownLoadComplete", &TPelorin::OnDownLoadComplete),
            MakeEventProp("OnDownLoadCancel", &TPelorin::OnDownLoadCancel),
            MakeEventProp("OnDownLoadProgress", &TPelorin::OnDownLoadProgress),
        },
        [](TComponent* owner) -> TComponent* { return new TPelorin(owner); }};
    return info;
}

namespace {
// Form files can name the control as soon as the library is linked in.
const bool registered = (classlib::RegisterClass(TPelorin::StaticClass()), true);
} // namespace

TWebPicture* TPelorin::WebPicture() const {
    Q_D(const TPelorin);
    return d->FWebPicture;
}

TPicturePosition TPelorin::PicturePosition() const {
    Q_D(const TPelorin);
    return d->FPicturePosition;
}

QString TPelorin::errorString() const {
    Q_D(const TPelorin);
    return d->FErrorString;
}

QString TPelorin::location() const {
    Q_D(const TPelorin);
    return d->FLocation;
}

bool TPelorin::downloading() const {
    Q_D(const TPelorin);
    return d->FDownloading;
}

QSize TPelorin::pictureSize() const {
    Q_D(const TPelorin);
    return d->FPictureSize;
}

QDateTime TPelorin::lastModified() const {
    Q_D(const TPelorin);
    return d->FLastModified;
}

int TPelorin::refreshInterval() const {
    Q_D(const TPelorin);
    return d->FRefreshInterval;
}

bool TPelorin::progressive() const {
    Q_D(const TPelorin);
    return d->FProgressive;
}

void TPelorin::setProgressive(bool value) {
    Q_D(TPelorin);
    if (value == d->FProgressive)
        return;
    d->FProgressive = value;
    TWebPicturePrivate::WatchArrival(*d->FWebPicture, value);
    if (!value)
        EndArrival();
    emit progressiveChanged(value);
}

void TPelorin::ShowArrival() {
    Q_D(TPelorin);
    if (!d->FArriving)
        return;
    imaging::TArrivingPicture::TSight sight = d->FArriving->Sight();
    if (!sight.Picture)
        return;
    if (sight.Picture != d->FSight.Picture || sight.Rows != d->FSight.Rows) {
        // More rows repaint only the rows that changed, of a picture drawn at any size.
        if (d->FSight.Picture && sight.Kind == imaging::TArrivingPicture::TKind::Rows)
            UpdateArrivedRows(d->FSight.Rows - kArrivalMargin, sight.Rows, sight.Picture->Size());
        else
            Invalidate();
    }
    d->FSight = std::move(sight);
    if (d->FSight.Percent != d->FPercent) {
        d->FPercent = d->FSight.Percent;
        emit pictureArriving(d->FPercent);
    }
}

void TPelorin::UpdateArrivedRows(int first, int end, QSize pixels) {
    Q_D(TPelorin);
    const QSize size = TWebPicturePrivate::DeviceSize(*d->FWebPicture, pixels);
    for (const classlib::TRect& place :
         PicturePlacement(d->FPicturePosition, Width(), Height(), size.width(), size.height())) {
        const auto row = [&](int image) {
            return place.Top +
                   static_cast<int>(std::int64_t{place.Height()} *
                                    std::clamp(image, 0, pixels.height()) / pixels.height());
        };
        update(QRect(place.Left, row(first) - 1, place.Width(), row(end) - row(first) + 2));
    }
}

void TPelorin::EndArrival() {
    Q_D(TPelorin);
    d->FArrivalTimer.stop();
    d->FArriving.reset();
    d->FPercent = -1;
    if (!d->FSight.Picture)
        return;
    d->FSight = {};
    Invalidate();
}

void TPelorin::SetWebPicture(TWebPicture* value) {
    Q_D(TPelorin);
    d->FWebPicture->Assign(value);
    Invalidate();
}

void TPelorin::SetPicturePosition(TPicturePosition value) {
    Q_D(TPelorin);
    if (value == d->FPicturePosition)
        return;
    d->FPicturePosition = value;
    Invalidate();
    emit picturePositionChanged(value);
}

void TPelorin::setRefreshInterval(int milliseconds) {
    Q_D(TPelorin);
    milliseconds = std::max(milliseconds, 0);
    if (milliseconds == d->FRefreshInterval)
        return;
    d->FRefreshInterval = milliseconds;
    RestartRefreshCount();
    emit refreshIntervalChanged(milliseconds);
}

void TPelorin::RestartRefreshCount() {
    Q_D(TPelorin);
    if (d->FRefreshInterval > 0)
        d->FRefreshTimer.start(d->FRefreshInterval);
    else
        d->FRefreshTimer.stop();
}

QSize TPelorin::sizeHint() const {
    Q_D(const TPelorin);
    return d->FPictureSize.isEmpty() ? TGraphicControl::sizeHint() : d->FPictureSize;
}

bool TPelorin::loadKept(std::vector<std::uint8_t> bytes, const TPictureOrigin& origin) {
    Q_D(TPelorin);
    if (d->FWebPicture->FThreadBusy)
        return false;
    const unsigned count = ++d->FKeptCount;
    d->FKeptDecodes->Start(
        std::move(bytes), d->FWebPicture->Settings().Decode,
        [this, d, count, origin](std::vector<std::uint8_t> kept,
                                 std::shared_ptr<const imaging::TDecodedPicture> picture) {
            if (count != d->FKeptCount || d->FWebPicture->FThreadBusy)
                return;
            // Runs from the event loop: a receiver's exception goes where those of code Qt
            // calls go.
            Guarded([&] {
                const QString location = QString::fromStdString(origin.Url);
                if (!picture)
                    return load(location);
                TakeLocation(location);
                RestartRefreshCount();
                TWebPicturePrivate::InstallKept(*d->FWebPicture, std::move(kept),
                                                std::move(picture), origin);
                d->FWebPicture->Refresh();
            });
        });
    return true;
}

void TPelorin::TakeLocation(const QString& location) {
    Q_D(TPelorin);
    ++d->FKeptCount;
    if (location != d->FLocation) {
        d->FLocation = location;
        emit locationChanged(location);
    }
}

void TPelorin::load(const QString& location) {
    Q_D(TPelorin);
    TakeLocation(location);
    RestartRefreshCount();
    Guarded([&] {
        d->FWebPicture->SetURL(location.toStdString());
        // A file that cannot be shown empties the picture without a change event.
        UpdatePictureSize();
        UpdateLastModified();
    });
}

void TPelorin::cancelDownload() {
    Q_D(TPelorin);
    TWebPicturePrivate::CancelDownload(*d->FWebPicture);
}

void TPelorin::Loaded() {
    Q_D(TPelorin);
    TGraphicControl::Loaded();
    d->FWebPicture->FLogPixX = Canvas()->PixelsPerInchX();
    d->FWebPicture->FLogPixY = Canvas()->PixelsPerInchY();
    UpdatePictureSize();
}

void TPelorin::Paint() {
    Q_D(TPelorin);
    TGraphicControl::Paint();
    if (d->FSight.Picture) {
        PaintArrival();
        return;
    }
    if (!d->FWebPicture || d->FWebPicture->Empty())
        return;
    const auto places = PicturePlacement(d->FPicturePosition, Width(), Height(),
                                         d->FWebPicture->Width(), d->FWebPicture->Height());
    for (const classlib::TRect& place : places) {
        if (d->FPicturePosition == TPicturePosition::bpStretched)
            Canvas()->StretchDraw(place, d->FWebPicture);
        else
            Canvas()->Draw(place.Left, place.Top, d->FWebPicture);
    }
}

void TPelorin::PaintArrival() {
    Q_D(TPelorin);
    QPainter* painter = Canvas()->Handle();
    if (!painter)
        return;
    const imaging::TArrivingPicture::TSight& sight = d->FSight;
    const QSize pixels = sight.Picture->Size();
    const QSize size = TWebPicturePrivate::DeviceSize(*d->FWebPicture, pixels);
    const QColor rest = palette().color(QPalette::Window);
    for (const classlib::TRect& place :
         PicturePlacement(d->FPicturePosition, Width(), Height(), size.width(), size.height())) {
        const QRect target(place.Left, place.Top, place.Width(), place.Height());
        // The rows that have arrived fill the top of the picture's place, the window colour
        // the rest.
        const int drawn =
            static_cast<int>(std::int64_t{target.height()} * sight.Rows / pixels.height());
        const QRect top(target.left(), target.top(), target.width(), drawn);
        sight.Picture->Render(*painter, top, QRect(0, 0, pixels.width(), sight.Rows));
        painter->fillRect(
            QRect(target.left(), target.top() + drawn, target.width(), target.height() - drawn),
            rest);
    }
}

void TPelorin::EmitOrPost(std::function<void()> emission) {
    if (classlib::TThread::IsUiThread())
        Guarded(emission);
    else
        Post([emission = std::move(emission)] { Guarded(emission); });
}

void TPelorin::UpdatePictureSize() {
    Q_D(TPelorin);
    const QSize size = d->FWebPicture->Empty()
                           ? QSize(0, 0)
                           : QSize(d->FWebPicture->Width(), d->FWebPicture->Height());
    if (size == d->FPictureSize)
        return;
    d->FPictureSize = size;
    updateGeometry();
    emit pictureSizeChanged(size);
}

void TPelorin::UpdateLastModified() {
    Q_D(TPelorin);
    const auto seconds = d->FWebPicture->Origin().LastModified;
    const QDateTime lastModified =
        seconds ? QDateTime::fromSecsSinceEpoch(seconds->time_since_epoch().count(), Qt::UTC)
                : QDateTime();
    if (lastModified == d->FLastModified)
        return;
    d->FLastModified = lastModified;
    emit lastModifiedChanged(lastModified);
}

void TPelorin::UpdateDownloading() {
    Q_D(TPelorin);
    // The flag as it is now, not as it was when the change was queued: a download that ended on
    // the worker may already have been followed by the next one, started on this thread.
    const bool busy = d->FWebPicture->FThreadBusy;
    if (busy == d->FDownloading)
        return;
    d->FDownloading = busy;
    emit downloadingChanged(busy);
}

// The handlers below run on the thread the picture raises its event on.

void TPelorin::PictureChanged(TObject*) {
    Invalidate();
    EmitOrPost([this] {
        UpdatePictureSize();
        UpdateLastModified();
        emit pictureChanged();
    });
}

void TPelorin::PictureDownLoadError(TObject*, const std::string& err) {
    OnDownLoadError.RaiseIfAssigned(this, err);
}

void TPelorin::PictureDownLoadCancel(TObject*, bool& Cancel) {
    OnDownLoadCancel.RaiseIfAssigned(this, Cancel);
}

void TPelorin::PictureDownLoadProgress(TObject*, std::uint32_t dwSize, std::uint32_t dwTotSize) {
    EmitOrPost([this, dwSize, dwTotSize] { emit downloadProgress(dwSize, dwTotSize); });
    OnDownLoadProgress.RaiseIfAssigned(this, dwSize, dwTotSize);
}

void TPelorin::PictureDownLoadComplete(TObject*) {
    OnDownLoadComplete.RaiseIfAssigned(this);
}

// On the UI thread, inside the setter that starts the download.
void TPelorin::PictureDownloadStart(TObject*) {
    Q_D(TPelorin);
    ++d->FDownloadsStarted;
    ++d->FKeptCount;
    d->FErrorString.clear();
    EndArrival();
    // A view of the picture may have the download publish what arrives while this control
    // draws the picture held.
    if (d->FProgressive)
        d->FArriving = TWebPicturePrivate::Arriving(*d->FWebPicture);
    if (d->FArriving)
        d->FArrivalTimer.start();
    UpdateDownloading();
}

// The picture is idle by now, so the receivers of the end signal may start the next download.
void TPelorin::PictureDownloadEnd(TObject*, const TDownloadResult& result) {
    Q_D(TPelorin);
    EmitOrPost([this, d, kind = result.Kind, unchanged = result.Unchanged,
                message = QString::fromStdString(result.Message),
                reason = QString::fromStdString(result.Reason),
                download = d->FDownloadsStarted.load()] {
        // The picture now held is shown in place of what arrived, unless the next download
        // has begun and shows its own.
        if (!d->FWebPicture->FThreadBusy)
            EndArrival();
        switch (kind) {
        case TDownloadResult::TKind::Finished:
            if (unchanged) {
                UpdateLastModified();
                emit pictureUnchanged();
            }
            emit downloadFinished();
            break;
        case TDownloadResult::TKind::Failed:
            if (download == d->FDownloadsStarted)
                d->FErrorString = reason.isEmpty() ? message : message + " - " + reason;
            emit downloadFailed(message, reason);
            break;
        case TDownloadResult::TKind::Cancelled:
            emit downloadCancelled();
            break;
        }
        UpdateDownloading();
        RestartRefreshCount();
    });
}
