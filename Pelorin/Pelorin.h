#pragma once
/// @file
/// TPelorin: the windowless image control.

#include "Pelorin/DownloadEvents.h"
#include "Pelorin/Export.h"
#include "Pelorin/PicturePosition.h"
#include "Pelorin/WebPicture.h"

#include "classlib/GraphicControl.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPelorinPrivate;

/// A windowless image control that owns one TWebPicture and paints it in one of seven placements.
/// It is an ordinary QWidget too, usable in any Qt application and in .ui files:
///
///     auto* image = new TPelorin(window);
///     image->SetPicturePosition(TPicturePosition::bpCenter);
///     QObject::connect(image, &TPelorin::downloadProgress, bar, [bar](qint64 got, qint64 total) {
///         bar->setMaximum(int(total));
///         bar->setValue(int(got));
///     });
///     image->load("http://host/map.jpg");
///
/// Two faces report a download. The Qt signals are emitted on the thread the control lives on
/// (the UI thread): what the download's worker reports is queued, and the worker never waits for
/// it; a setter called on the UI thread emits its own notification directly, before it returns,
/// and runs nothing that is queued. The download events (OnDownLoadProgress and the others) are
/// called on the worker itself, with the control as Sender, for code that must act before the
/// next chunk is read. The header of the download (Pelorin/Download.h in the sources) states a
/// download's order, threads and end.
class PELORIN_EXPORT TPelorin : public classlib::TGraphicControl {
    Q_OBJECT
    /// Where the picture goes. Default bpTopLeft.
    Q_PROPERTY(PelorinPlacement::TPicturePosition picturePosition READ PicturePosition WRITE
                   setPicturePosition NOTIFY picturePositionChanged)
    /// The location last given to load (or written here, or a kept picture's); empty at first.
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
    /// Whether a download of the picture runs, as the signals have told it so far.
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    /// The picture's size as the control draws it, in device-independent pixels; 0 x 0 when empty.
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY pictureSizeChanged)
    /// Milliseconds between refreshes of an http or https location; 0, the default, never. See
    /// setRefreshInterval.
    Q_PROPERTY(int refreshInterval READ refreshInterval WRITE setRefreshInterval NOTIFY
                   refreshIntervalChanged)
    /// When the picture was last modified, in UTC, as the server said in the response that brought
    /// it or confirmed it since; invalid when the server did not say or the picture came from a
    /// file, a resource or anything but a download.
    Q_PROPERTY(QDateTime lastModified READ lastModified NOTIFY lastModifiedChanged)
    /// Whether the picture is drawn while it arrives; false, the default, draws it once the
    /// download has ended. See setProgressive.
    Q_PROPERTY(bool progressive READ progressive WRITE setProgressive NOTIFY progressiveChanged)

public:
    /// A new control is 100 x 100 pixels, places its picture at the top left and owns an empty
    /// picture whose change and download events it handles itself.
    explicit TPelorin(classlib::TComponent* owner);
    /// How uic and Designer create it: a control shown in a plain Qt widget, which destroys it.
    template <class TParent>
    requires(
        std::convertible_to<TParent*, QWidget*> &&
        !std::convertible_to<TParent*, classlib::TComponent*>) explicit TPelorin(TParent* parent)
        : TPelorin(static_cast<classlib::TComponent*>(nullptr)) {
        setParent(parent);
    }
    /// Frees the picture first, which kills its running download: the transfer stops and the
    /// download raises nothing more. Signals still queued are dropped.
    ~TPelorin() override;

    /// The class's record for forms: its name, its base and its published properties.
    static const classlib::TClassInfo& StaticClass();
    const classlib::TClassInfo& ClassType() const override { return StaticClass(); }

    /// The owned picture itself; owned by the control for its whole life. Writing copies the
    /// given picture's image into it (null empties it); the caller keeps what it passed.
    TWebPicture* WebPicture() const;
    /// Copies the given picture's image into the owned picture; see WebPicture.
    void SetWebPicture(TWebPicture* value);

    /// Default bpTopLeft.
    TPicturePosition PicturePosition() const;
    /// Sets the placement: one repaint and picturePositionChanged, before it returns.
    void SetPicturePosition(TPicturePosition value);

    /// The last download's failure, "message - reason" (or the message alone when there is no
    /// reason), as downloadFailed gave it; empty after a download that did not fail, and from the
    /// moment the next download starts.
    Q_INVOKABLE QString errorString() const;

    /// The properties' setters under the names uic calls.
    /// @{
    void setPicturePosition(TPicturePosition value) { SetPicturePosition(value); }
    void setLocation(const QString& value) { load(value); }
    /// @}

    /// Shows bytes kept from an earlier download (by the application, on disk say) with where
    /// they came from, then asks the server whether they are still current. The bytes are decoded
    /// off the UI thread, within the picture's decode limits; then, on the UI thread, the picture
    /// takes the bytes, their decoded picture and the origin in one step (one pictureChanged,
    /// with lastModified the origin's), the location becomes origin.Url (locationChanged), and
    /// the picture is refreshed (TWebPicture::Refresh): the request sends the origin's
    /// validators, so that a 304 confirms the kept picture (pictureUnchanged) and a 200 replaces
    /// it (pictureChanged); a failure leaves it shown (downloadFailed). Bytes that cannot be
    /// decoded are not shown: origin.Url is then loaded as load does.
    ///
    /// Returns false and does nothing while a download runs (the picture's FThreadBusy). The kept
    /// bytes are dropped, unseen, when a download starts or a location is loaded before their
    /// decode has ended, or when loadKept is called again. UI thread.
    bool loadKept(std::vector<std::uint8_t> bytes, const TPictureOrigin& origin);

    /// The location last given to load; see the property.
    QString location() const;
    /// Whether a download runs, as the signals have told it so far; see the property.
    bool downloading() const;
    /// The picture's size as drawn; see the property.
    QSize pictureSize() const;
    /// When the picture was last modified; see the property.
    QDateTime lastModified() const;

    /// Milliseconds between refreshes; see setRefreshInterval.
    int refreshInterval() const;
    /// While the interval is above 0 and the picture's location is an http or https URL, however
    /// it was given (load, setLocation, the picture's SetURL), the control downloads it again
    /// (TWebPicture::Refresh) each time the interval has passed since the last download ended:
    /// never while one runs; a failed refresh is tried again after the next interval. A refresh
    /// asks whether the picture has changed and downloads it only when it has: when it has not,
    /// the picture stays as it is, and pictureUnchanged then downloadFinished end the download.
    /// Writing it, or loading a location, starts the count again. A value below 0 counts as 0.
    void setRefreshInterval(int milliseconds);
    /// Whether the picture is drawn while it arrives; see setProgressive.
    bool progressive() const;
    /// While true, a download started from then on shows the JPEG it brings as it arrives,
    /// placed as the finished picture will be: a single-scan picture's rows from the top, the
    /// rest of its area in the palette's window colour, or a progressive picture's whole area
    /// at the quality of its scans so far. The control repaints it at most ten times a second
    /// and emits pictureArriving as it goes. The picture itself and every event and signal stay
    /// as they are (no OnChange or pictureChanged before the download ends, the same picture
    /// in the end); a cancelled or failed download shows the picture held before again, with
    /// one repaint. Only JPEGs held as their planes arrive so (not CMYK, RGB or 4:1:1 ones);
    /// nothing is shown of a file refused from its header. Writing false stops showing the
    /// arriving picture at once. Emits progressiveChanged.
    void setProgressive(bool value);
    /// The picture's size when the control holds one, as QLabel does for its pixmap.
    QSize sizeHint() const override;

    /// The picture's download events, raised again with this control as Sender, on the thread
    /// the picture raises them on (the download's worker thread). Assign them on the UI thread
    /// while no download runs (FThreadBusy False): the worker reads them without a lock.
    /// @{
    TDownloadErrorEvent OnDownLoadError;       ///< The download failed; the text says why.
    TDownloadCompleteEvent OnDownLoadComplete; ///< The downloaded picture has been taken in.
    TDownloadCancelEvent OnDownLoadCancel;     ///< Asked after each read; set Cancel to stop.
    TDownloadProgressEvent OnDownLoadProgress; ///< Bytes so far and the announced total.
    /// @}

public Q_SLOTS:
    /// Gives the picture a location, exactly as its SetURL does: "RES://name" and "FILE://path"
    /// load at once, anything else starts an http download unless one runs already (then it is
    /// dropped). A resource that cannot be decoded is reported as an exception in code Qt calls.
    void load(const QString& location);
    /// Stops the running download once the progress and cancel events of its read under way have
    /// been raised, as a handler of OnDownLoadCancel that sets Cancel does; nothing is loaded.
    /// Does nothing when idle. UI thread.
    void cancelDownload();

Q_SIGNALS:
    /// Every signal comes on the control's thread, in the order of the events behind it. A
    /// download ends with exactly one of downloadFinished, downloadFailed and downloadCancelled,
    /// followed by downloadingChanged(false): load the next location from there.

    /// The picture's image has changed (a download, a file or resource location, SetWebPicture).
    void pictureChanged();
    /// A refresh found the picture unchanged on its server (304 Not Modified): the picture and its
    /// bytes are as they were. downloadFinished follows.
    void pictureUnchanged();
    /// Bytes received so far and the total the server announced: once with 0 before the first
    /// read, then after every read.
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    /// The download ended without a picture. The message says why, as the picture's
    /// OnDownLoadError does; the reason, where there is one, is the internet client's ("Failed to
    /// connect to ...").
    void downloadFailed(const QString& message, const QString& reason = {});
    /// The downloaded picture is now the control's (after pictureChanged), and the handlers of
    /// OnDownLoadComplete have returned; when one throws, downloadFailed comes instead.
    void downloadFinished();
    /// The download was cancelled (by cancelDownload or a handler of OnDownLoadCancel); the
    /// picture is unchanged.
    void downloadCancelled();
    /// The downloading property changed.
    void downloadingChanged(bool downloading);
    /// The location property changed.
    void locationChanged(const QString& location);
    /// The picturePosition property changed.
    void picturePositionChanged(PelorinPlacement::TPicturePosition position);
    /// The pictureSize property changed.
    void pictureSizeChanged(const QSize& size);
    /// The refreshInterval property changed.
    void refreshIntervalChanged(int milliseconds);
    /// The lastModified property changed.
    void lastModifiedChanged(const QDateTime& lastModified);
    /// The progressive property changed.
    void progressiveChanged(bool progressive);
    /// While progressive is true and a JPEG arrives: how much of it can be drawn now, in percent
    /// (the rows finished of a single-scan picture, or the bytes of the complete scans shown of
    /// a progressive one, of the total announced). At most ten times a second, when it changes.
    void pictureArriving(int percent);

protected:
    /// After a form has been read: the picture adopts this control's pixels per inch.
    void Loaded() override;
    /// Draws the picture where the placement says.
    void Paint() override;

private:
    void PictureChanged(classlib::TObject* Sender);
    void PictureDownLoadError(classlib::TObject* Sender, const std::string& err);
    void PictureDownLoadCancel(classlib::TObject* Sender, bool& Cancel);
    void PictureDownLoadProgress(classlib::TObject* Sender, std::uint32_t dwSize,
                                 std::uint32_t dwTotSize);
    void PictureDownLoadComplete(classlib::TObject* Sender);
    void PictureDownloadStart(classlib::TObject* Sender);
    void PictureDownloadEnd(classlib::TObject* Sender, const TDownloadResult& result);

    // Emits at once on the control's thread (a setter's own change); from a download's worker,
    // hands the emission to that thread (Post) without waiting for it. Either way an exception of
    // a receiver goes where exceptions in code Qt calls go.
    void EmitOrPost(std::function<void()> emission);
    // On the control's thread: take the picture's current state and signal what changed.
    void UpdatePictureSize();
    void UpdateDownloading();
    void UpdateLastModified();
    // On the control's thread: counts the refresh interval from now.
    void RestartRefreshCount();
    // On the control's thread: takes what has arrived of the picture and repaints it when it
    // has changed; stops showing it.
    void ShowArrival();
    void EndArrival();
    // Draws what has arrived where the placement puts the finished picture.
    void PaintArrival();
    // Repaints the rows of an arriving picture of that many pixels from `first` to `end`, where
    // the placement puts them.
    void UpdateArrivedRows(int first, int end, QSize pixels);
    // On the control's thread: takes the location (locationChanged when it changed); a kept
    // picture still being decoded is then out of date.
    void TakeLocation(const QString& location);

    std::unique_ptr<TPelorinPrivate> FPrivate;
    Q_DECLARE_PRIVATE_D(FPrivate, TPelorin)
};
