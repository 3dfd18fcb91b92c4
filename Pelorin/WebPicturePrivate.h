#pragma once
// What a TWebPicture holds, behind its private pointer, and the calls on it that only the
// download, the image control and the tests make. Not installed.

#include "Pelorin/WebPicture.h"

#include "classlib/Streams.h"
#include "imaging/ArrivingPicture.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TWebPicturePrivate {
public:
    TWebPicturePrivate();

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

    // Guards FDataStream, FIsEmpty, FIPicture, FSettings and FOrigin.
    mutable std::mutex FLock;
    // The last download started, kept to kill it or wait for its end. UI thread.
    std::shared_ptr<TDownload> FDownload;
    // How many show the picture while it arrives: the control while progressive, and each view
    // of it that shows arriving pictures. The downloads started while any does publish it. UI
    // thread.
    int FArrivalWatchers = 0;

    // The picture's hand-overs (see TWebPicture's private members of the same names).
    static void InstallDecoded(TWebPicture& picture, std::vector<std::uint8_t>&& bytes,
                               std::shared_ptr<const imaging::TDecodedPicture> decoded,
                               TPictureOrigin origin = {});
    static bool ConfirmUnchanged(TWebPicture& picture, const std::string& url,
                                 const net::TValidators& sent, const net::TValidators& received);
    static void CancelDownload(TWebPicture& picture);
    // One more, or one fewer, of FArrivalWatchers.
    static void WatchArrival(TWebPicture& picture, bool watch);
    // Where the last download started publishes the picture while it arrives; null when it does
    // not. UI thread.
    static std::shared_ptr<const imaging::TArrivingPicture> Arriving(const TWebPicture& picture);
    // An image of that many pixels as the picture sizes it in device pixels (Width, Height).
    static QSize DeviceSize(const TWebPicture& picture, QSize pixels);
    // Installs bytes kept from a download of origin.Url, decoded, as InstallDecoded does, and
    // makes origin.Url the location that Refresh asks. UI thread, while no download runs.
    static void InstallKept(TWebPicture& picture, std::vector<std::uint8_t>&& bytes,
                            std::shared_ptr<const imaging::TDecodedPicture> decoded,
                            TPictureOrigin origin);

    // The held bytes and the decoded picture, taken together in one step.
    struct THeld {
        std::vector<std::uint8_t> Bytes;
        std::shared_ptr<const imaging::TDecodedPicture> Picture;
    };
    static THeld Held(const TWebPicture& picture);
    // The location last given to SetURL (see FLocation). UI thread.
    static const std::string& Location(const TWebPicture& picture);
};
