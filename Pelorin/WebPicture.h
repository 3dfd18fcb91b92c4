#pragma once
// TWebPicture: the encoded bytes of one image, their decoded picture, its size in device pixels,
// drawing into any rectangle, loading from streams, files, resources and http URLs, and the
// binary form property "Data".
//
// Threads: the held bytes, Empty and the decoded picture change together under one mutex that
// drawing, the size queries and every loader take briefly, so painting never sees a half-replaced
// picture. An http download runs on a worker thread of its own and raises the download events
// and OnChange there; TDownload (Pelorin/Download.h in the sources) states its threads, its order,
// its end and who owns what.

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
#include <mutex>
#include <span>
#include <string>
#include <vector>

class TDownload;
class TPelorin;

class PELORIN_EXPORT TWebPicture : public classlib::TGraphic {
public:
    TWebPicture();
    // Kills a running download: its transfer stops and it raises nothing more. Waits for nothing
    // but a download event handler that is running at that moment.
    ~TWebPicture() override;

    static const classlib::TClassInfo& StaticClass();
    const classlib::TClassInfo& ClassType() const override { return StaticClass(); }

    void Assign(classlib::TPersistent* source) override;
    void LoadFromStream(classlib::TStream* stream) override;
    void SaveToStream(classlib::TStream* stream) override;
    // Never raises: on any failure the picture reports itself Empty.
    void LoadFromFile(const std::string& fileName) override;
    // Loads a raw-data resource of the module; does nothing when the module has none of that name.
    void LoadFromResourceName(const classlib::TResourceModule& module, const std::string& name);
    void LoadFromClipboardFormat(classlib::TClipboardFormat format, classlib::TClipboardHandle data,
                                 classlib::TPaletteHandle palette) override;
    void SaveToClipboardFormat(classlib::TClipboardFormat& format, classlib::TClipboardHandle& data,
                               classlib::TPaletteHandle& palette) override;
    void SetHeight(int value) override;
    void SetWidth(int value) override;

    // The location: "RES://name", "FILE://path", or any other text as an http URL that a worker
    // thread downloads. Write-only. Called on the UI thread.
    void SetURL(const std::string& Value);

    // Downloads the location again when it is an http or https URL and no download runs; returns
    // whether a download started. The request is conditional when the picture held came from
    // that URL: it sends the validators of the response that brought it, and a 304 Not Modified
    // leaves the picture and its bytes as they are (no progress, no OnChange, no error) and
    // raises OnDownLoadComplete. Anything else ends as any download does. UI thread.
    bool Refresh();

    // Where the picture held came from (see TPictureOrigin): set by the download that brought it
    // or a 304 that confirmed it, forgotten when the picture changes any other way. Any thread.
    TPictureOrigin Origin() const;

    // The limits of this picture's downloads and decodes; DefaultPictureSettings() when the
    // picture is created. Safe from any thread: a download takes its copy when it starts, a load
    // when it starts decoding.
    TPictureSettings Settings() const;
    void SetSettings(const TPictureSettings& value);

    bool Stretch() const { return FStretch; }
    void SetStretch(bool value) { FStretch = value; }

    // The download events, raised on the download's worker thread. Assign them while no download
    // runs (FThreadBusy False): the worker reads them without a lock.
    TDownloadErrorEvent OnDownLoadError;
    TDownloadCompleteEvent OnDownLoadComplete;
    TDownloadCancelEvent OnDownLoadCancel;
    TDownloadProgressEvent OnDownLoadProgress;

    // Device pixels per logical inch used by Width and Height; 96 until the control sets them.
    std::int32_t FLogPixX = 96;
    std::int32_t FLogPixY = 96;
    // True from the start of an http download until its worker has finished. Read-only for users.
    std::atomic<bool> FThreadBusy{false};
    // Not stored in forms; the image control uses them. A download raises OnDownloadStart on the
    // UI thread once it has been accepted (FThreadBusy set), before its worker starts, and
    // OnDownloadEnd with how it ended as its very last step, on the worker once FThreadBusy is
    // clear. A handler of OnDownloadEnd delays the next download's start until it returns.
    classlib::TNotifyEvent OnDownloadStart;
    TDownloadEndEvent OnDownloadEnd;

    // Fetches the download's URL into its picture on the calling thread, the download's worker
    // (TDownLoadThread), and always ends it. The picture may be destroyed meanwhile, so it is
    // touched only through the download.
    static void DownloadImage(TDownload& download);
    void DoDownloadError(const std::string& err);
    void DoDownloadProgress(std::uint32_t dwSize, std::uint32_t dwTotSize);
    void DoDownloadCancel(bool& Cancel);
    void DoDownloadComplete();
    void DoDownloadStart();
    void DoDownloadEnd(const TDownloadResult& result);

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

protected:
    void Draw(classlib::TCanvas& canvas, const classlib::TRect& rect) override;
    bool GetEmpty() const override;
    int GetHeight() const override;
    int GetWidth() const override;
    void ReadData(classlib::TStream* stream) override;
    void WriteData(classlib::TStream* stream) override;
    // Decodes the held bytes into the decoded picture; raises Exception on failure.
    void LoadPicture();

private:
    // Fields in the order of the picture's record.
    std::unique_ptr<classlib::TMemoryStream> FDataStream;
    bool FIsEmpty = true;
    bool FStretch = false;
    std::shared_ptr<const imaging::TDecodedPicture> FIPicture;
    std::string FURL;
    TPictureSettings FSettings;
    // The location last given to SetURL (an http URL dropped during a download aside). UI thread.
    std::string FLocation;
    TPictureOrigin FOrigin;

    // guards FDataStream, FIsEmpty, FIPicture, FSettings and FOrigin
    mutable std::mutex FLock;
    // The last download started, kept to kill it or wait for its end. UI thread.
    std::shared_ptr<TDownload> FDownload;

    // Starts a download of FURL that sends the given validators.
    void StartDownload(const net::TValidators& conditions);
    // The image control's cancelDownload: the running download, if any, ends cancelled after the
    // progress and cancel events of its read under way. UI thread.
    void CancelDownload();
    friend class TPelorin;
    friend struct TWebPicturePrivate;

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
