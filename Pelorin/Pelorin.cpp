#include "Pelorin/Pelorin.h"

#include "Pelorin/PelorinAccessible.h"
#include "Pelorin/Placement.h"
#include "Pelorin/WebPicturePrivate.h"

#include "classlib/Thread.h"
#include "classlib/TypInfo.h"

#include <algorithm>

using classlib::TObject;

TPelorin::TPelorin(classlib::TComponent* owner) : TGraphicControl(owner) {
    FWebPicture = new TWebPicture;
    FWebPicture->OnChange = classlib::TNotifyEvent(this, &TPelorin::PictureChanged);
    SetWidth(100);
    SetHeight(100);
    FWebPicture->OnDownLoadError = TDownloadErrorEvent(this, &TPelorin::PictureDownLoadError);
    FWebPicture->OnDownLoadCancel = TDownloadCancelEvent(this, &TPelorin::PictureDownLoadCancel);
    FWebPicture->OnDownLoadProgress =
        TDownloadProgressEvent(this, &TPelorin::PictureDownLoadProgress);
    FWebPicture->OnDownLoadComplete =
        TDownloadCompleteEvent(this, &TPelorin::PictureDownLoadComplete);
    FWebPicture->OnDownloadStart = classlib::TNotifyEvent(this, &TPelorin::PictureDownloadStart);
    FWebPicture->OnDownloadEnd = TDownloadEndEvent(this, &TPelorin::PictureDownloadEnd);
    FRefreshTimer.setSingleShot(true);
    // A location that is no http URL, or a download under way, lets the count lapse: the end
    // of the next download starts it again.
    connect(&FRefreshTimer, &QTimer::timeout, this,
            [this] { Guarded([this] { FWebPicture->Refresh(); }); });
    TPelorinAccessible::Attach(*this);
}

TPelorin::~TPelorin() {
    // Once the picture is gone its worker raises nothing more, so nothing is queued below.
    delete FWebPicture;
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

void TPelorin::SetWebPicture(TWebPicture* value) {
    FWebPicture->Assign(value);
    Invalidate();
}

void TPelorin::SetPicturePosition(TPicturePosition value) {
    if (value == FPicturePosition)
        return;
    FPicturePosition = value;
    Invalidate();
    emit picturePositionChanged(value);
}

void TPelorin::setRefreshInterval(int milliseconds) {
    milliseconds = std::max(milliseconds, 0);
    if (milliseconds == FRefreshInterval)
        return;
    FRefreshInterval = milliseconds;
    RestartRefreshCount();
    emit refreshIntervalChanged(milliseconds);
}

void TPelorin::RestartRefreshCount() {
    if (FRefreshInterval > 0)
        FRefreshTimer.start(FRefreshInterval);
    else
        FRefreshTimer.stop();
}

QSize TPelorin::sizeHint() const {
    return FPictureSize.isEmpty() ? TGraphicControl::sizeHint() : FPictureSize;
}

void TPelorin::load(const QString& location) {
    if (location != FLocation) {
        FLocation = location;
        emit locationChanged(location);
    }
    RestartRefreshCount();
    Guarded([&] {
        FWebPicture->SetURL(location.toStdString());
        // A file that cannot be shown empties the picture without a change event.
        UpdatePictureSize();
        UpdateLastModified();
    });
}

void TPelorin::cancelDownload() {
    TWebPicturePrivate::CancelDownload(*FWebPicture);
}

void TPelorin::Loaded() {
    TGraphicControl::Loaded();
    FWebPicture->FLogPixX = Canvas()->PixelsPerInchX();
    FWebPicture->FLogPixY = Canvas()->PixelsPerInchY();
    UpdatePictureSize();
}

void TPelorin::Paint() {
    TGraphicControl::Paint();
    if (!FWebPicture || FWebPicture->Empty())
        return;
    const auto places = PicturePlacement(FPicturePosition, Width(), Height(), FWebPicture->Width(),
                                         FWebPicture->Height());
    for (const classlib::TRect& place : places) {
        if (FPicturePosition == TPicturePosition::bpStretched)
            Canvas()->StretchDraw(place, FWebPicture);
        else
            Canvas()->Draw(place.Left, place.Top, FWebPicture);
    }
}

void TPelorin::EmitOrPost(std::function<void()> emission) {
    if (classlib::TThread::IsUiThread())
        Guarded(emission);
    else
        Post([emission = std::move(emission)] { Guarded(emission); });
}

void TPelorin::UpdatePictureSize() {
    const QSize size =
        FWebPicture->Empty() ? QSize(0, 0) : QSize(FWebPicture->Width(), FWebPicture->Height());
    if (size == FPictureSize)
        return;
    FPictureSize = size;
    updateGeometry();
    emit pictureSizeChanged(size);
}

void TPelorin::UpdateLastModified() {
    const auto seconds = FWebPicture->Origin().LastModified;
    const QDateTime lastModified =
        seconds ? QDateTime::fromSecsSinceEpoch(seconds->time_since_epoch().count(), Qt::UTC)
                : QDateTime();
    if (lastModified == FLastModified)
        return;
    FLastModified = lastModified;
    emit lastModifiedChanged(lastModified);
}

void TPelorin::UpdateDownloading() {
    // The flag as it is now, not as it was when the change was queued: a download that ended on
    // the worker may already have been followed by the next one, started on this thread.
    const bool busy = FWebPicture->FThreadBusy;
    if (busy == FDownloading)
        return;
    FDownloading = busy;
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
    ++FDownloadsStarted;
    FErrorString.clear();
    UpdateDownloading();
}

// The picture is idle by now, so the receivers of the end signal may start the next download.
void TPelorin::PictureDownloadEnd(TObject*, const TDownloadResult& result) {
    EmitOrPost([this, kind = result.Kind, unchanged = result.Unchanged,
                message = QString::fromStdString(result.Message),
                reason = QString::fromStdString(result.Reason),
                download = FDownloadsStarted.load()] {
        switch (kind) {
        case TDownloadResult::TKind::Finished:
            if (unchanged) {
                UpdateLastModified();
                emit pictureUnchanged();
            }
            emit downloadFinished();
            break;
        case TDownloadResult::TKind::Failed:
            if (download == FDownloadsStarted)
                FErrorString = reason.isEmpty() ? message : message + " - " + reason;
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
