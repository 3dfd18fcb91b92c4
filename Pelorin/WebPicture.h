#pragma once
/// @file
/// TWebPicture: a picture that keeps the encoded bytes of one image.

#include "Pelorin/DownloadEvents.h"
#include "Pelorin/Export.h"
#include "Pelorin/PictureOrigin.h"
#include "Pelorin/PictureSettings.h"

#include "classlib/Graphics.h"
#include "classlib/Streams.h"
#include "imaging/PictureService.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TDownload;
class TWebPicturePrivate;

/// The encoded bytes of one image, their decoded picture, its size in device pixels, drawing into
/// any rectangle, loading from streams, files, resources and http URLs, and the binary form
/// property "Data".
///
/// Threads: the held bytes, Empty and the decoded picture change together under one mutex that
/// drawing, the size queries and every loader take briefly, so painting never sees a half-replaced
/// picture. An http download runs on a worker thread of its own and raises the download events and
/// OnChange there; the header of the download (Pelorin/Download.h in the sources) states its
/// threads, its order, its end and who owns what.
class PELORIN_EXPORT TWebPicture : public classlib::TGraphic {
public:
    /// An empty picture with DefaultPictureSettings().
    TWebPicture();
    /// Kills a running download: its transfer stops and it raises nothing more. Waits for nothing
    /// but a download event handler that is running at that moment.
    ~TWebPicture() override;

    /// The class's record for forms: its name, its base and its published properties.
    static const classlib::TClassInfo& StaticClass();
    const classlib::TClassInfo& ClassType() const override { return StaticClass(); }

    /// Copies another picture's bytes and decodes them; null empties this picture. Raises
    /// OnChange.
    void Assign(classlib::TPersistent* source) override;
    /// Takes the rest of the stream as the picture's bytes and decodes them; raises OnChange.
    /// Raises Exception when they cannot be decoded (the bytes are kept, the picture is empty).
    void LoadFromStream(classlib::TStream* stream) override;
    /// Writes the held bytes as they are.
    void SaveToStream(classlib::TStream* stream) override;
    /// Loads a file. Never raises: on any failure the picture reports itself Empty.
    void LoadFromFile(const std::string& fileName) override;
    /// Loads a raw-data resource of the module; does nothing when the module has none of that name.
    void LoadFromResourceName(const classlib::TResourceModule& module, const std::string& name);
    /// Does nothing: the picture has no clipboard format.
    void LoadFromClipboardFormat(classlib::TClipboardFormat format, classlib::TClipboardHandle data,
                                 classlib::TPaletteHandle palette) override;
    /// Does nothing: the picture has no clipboard format.
    void SaveToClipboardFormat(classlib::TClipboardFormat& format, classlib::TClipboardHandle& data,
                               classlib::TPaletteHandle& palette) override;
    /// Does nothing: the size is the image's.
    void SetHeight(int value) override;
    /// Does nothing: the size is the image's.
    void SetWidth(int value) override;

    /// The location: "RES://name", "FILE://path", or any other text as an http URL that a worker
    /// thread downloads (dropped while a download runs). Write-only. Called on the UI thread.
    void SetURL(const std::string& Value);

    /// Downloads the location again when it is an http or https URL and no download runs; returns
    /// whether a download started. The request is conditional when the picture held came from
    /// that URL: it sends the validators of the response that brought it, and a 304 Not Modified
    /// leaves the picture and its bytes as they are (no progress, no OnChange, no error) and
    /// raises OnDownLoadComplete. Anything else ends as any download does. UI thread.
    bool Refresh();

    /// Where the picture held came from (see TPictureOrigin): set by the download that brought it
    /// or a 304 that confirmed it, forgotten when the picture changes any other way. Any thread.
    TPictureOrigin Origin() const;

    /// The decoded picture, shared: it is immutable and stays valid for as long as the caller
    /// holds it, also after this picture has changed or been destroyed. Null while the picture
    /// is empty or its bytes could not be decoded. Any thread; a view that draws it copies
    /// nothing of its pixels.
    std::shared_ptr<const imaging::TDecodedPicture> DecodedPicture() const;

    /// The limits of this picture's downloads and decodes; DefaultPictureSettings() when the
    /// picture is created. Safe from any thread: a download takes its copy when it starts, a load
    /// when it starts decoding.
    TPictureSettings Settings() const;
    /// Sets the limits for the next download or load.
    void SetSettings(const TPictureSettings& value);

    /// A published property of forms; the picture keeps it and draws as asked regardless.
    bool Stretch() const;
    /// Sets Stretch.
    void SetStretch(bool value);

    /// @name Download events
    /// Raised on the download's worker thread. Assign them while no download runs (FThreadBusy
    /// false): the worker reads them without a lock.
    /// @{
    TDownloadErrorEvent OnDownLoadError;       ///< The download failed; the text says why.
    TDownloadCompleteEvent OnDownLoadComplete; ///< The downloaded picture has been taken in.
    TDownloadCancelEvent OnDownLoadCancel;     ///< Asked after each read; set Cancel to stop.
    TDownloadProgressEvent OnDownLoadProgress; ///< Bytes so far and the announced total.
    /// @}

    /// Device pixels per logical inch across, used by Width; 96 until the control sets it.
    std::int32_t FLogPixX = 96;
    /// Device pixels per logical inch down, used by Height; 96 until the control sets it.
    std::int32_t FLogPixY = 96;
    /// True from the start of an http download until its last event has returned. Read-only for
    /// users.
    std::atomic<bool> FThreadBusy{false};
    /// Not stored in forms; the image control uses it. Raised on the UI thread once a download has
    /// been accepted (FThreadBusy set), before its worker starts.
    classlib::TNotifyEvent OnDownloadStart;
    /// Not stored in forms; the image control uses it. Raised with how the download ended as its
    /// very last step, on the worker once FThreadBusy is clear. A handler delays the next
    /// download's start until it returns.
    TDownloadEndEvent OnDownloadEnd;

    /// Fetches the download's URL into its picture on the calling thread, the download's worker
    /// (TDownLoadThread), and always ends it. The picture may be destroyed meanwhile, so it is
    /// touched only through the download.
    static void DownloadImage(TDownload& download);
    /// Raises OnDownLoadError with the message.
    void DoDownloadError(const std::string& err);
    /// Raises OnDownLoadProgress.
    void DoDownloadProgress(std::uint32_t dwSize, std::uint32_t dwTotSize);
    /// Raises OnDownLoadCancel.
    void DoDownloadCancel(bool& Cancel);
    /// Raises OnDownLoadComplete.
    void DoDownloadComplete();
    /// Raises OnDownloadStart.
    void DoDownloadStart();
    /// Raises OnDownloadEnd.
    void DoDownloadEnd(const TDownloadResult& result);

protected:
    void Draw(classlib::TCanvas& canvas, const classlib::TRect& rect) override;
    bool GetEmpty() const override;
    int GetHeight() const override;
    int GetWidth() const override;
    void ReadData(classlib::TStream* stream) override;
    void WriteData(classlib::TStream* stream) override;
    /// Decodes the held bytes into the decoded picture; raises Exception on failure.
    void LoadPicture();

private:
    friend class TWebPicturePrivate;
    std::unique_ptr<TWebPicturePrivate> d;

    // Starts a download of FURL that sends the given validators.
    void StartDownload(const net::TValidators& conditions);
    // The running download, if any, ends cancelled after the progress and cancel events of its
    // read under way. UI thread.
    void CancelDownload();
    // The hand-over of a finished download: decode outside any lock (a picture stream), then
    // install bytes, decoded picture and where they came from (none: nowhere a refresh can ask)
    // here in one step. Raises OnChange afterwards.
    void InstallDecoded(std::vector<std::uint8_t>&& bytes,
                        std::shared_ptr<const imaging::TDecodedPicture> decoded,
                        TPictureOrigin origin = {});
    // The hand-over of a 304 Not Modified to a request that sent `sent`: when the picture held
    // still came from `url` with those validators, takes what the answer sent anew (validators,
    // Last-Modified) and returns true; otherwise (the picture changed meanwhile) returns false.
    bool ConfirmUnchanged(const std::string& url, const net::TValidators& sent,
                          const net::TValidators& received);
    // Decodes the bytes outside the lock, then holds them with the result. On a failure the
    // bytes are still held, the decoded picture is dropped (kept when memory ran out) and the
    // exception goes on.
    void LoadBytes(std::vector<std::uint8_t>&& bytes);
    // Takes the bytes and their origin, clears Empty and, when asked, replaces the decoded picture,
    // in one step.
    void Hold(std::vector<std::uint8_t>&& bytes,
              std::shared_ptr<const imaging::TDecodedPicture> decoded, bool replacePicture,
              TPictureOrigin origin = {});
};
