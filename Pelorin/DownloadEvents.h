#pragma once
/// @file
/// The download events of a picture, raised on the download's worker thread, and how a download
/// ended. Pelorin/Download.h states their order and threads.

#include "classlib/Events.h"

#include <cstdint>
#include <string>
#include <utility>

/// A download failed; the text says why.
using TDownloadErrorEvent = classlib::TEvent<classlib::TObject*, const std::string&>;
/// The downloaded picture has been taken in.
using TDownloadCompleteEvent = classlib::TEvent<classlib::TObject*>;
/// Asked after each read; a handler stops the download by setting Cancel to true.
using TDownloadCancelEvent = classlib::TEvent<classlib::TObject*, bool&>;
/// Bytes received so far (dwSize) and the total the server announced (dwTotSize).
using TDownloadProgressEvent = classlib::TEvent<classlib::TObject*, std::uint32_t, std::uint32_t>;

/// How one download ended; every download has exactly one.
struct TDownloadResult {
    /// The three ends of a download.
    enum class TKind {
        Finished,  ///< The picture was taken in, or confirmed unchanged.
        Failed,    ///< No picture: Message says why.
        Cancelled, ///< Stopped by a user's cancel; the picture is unchanged.
    };
    /// Which end it was.
    TKind Kind = TKind::Finished;
    /// Failed: the message that OnDownLoadError was raised with.
    std::string Message;
    /// Failed: why, in the internet client's words, where it knows ("Could not resolve host:
    /// ..."); empty otherwise.
    std::string Reason;
    /// Finished: the server answered that the picture held has not changed (304 Not Modified), so
    /// the picture was left as it was.
    bool Unchanged = false;

    /// A download that took its picture in.
    static TDownloadResult Finish() { return {TKind::Finished, {}, {}}; }
    /// A refresh answered 304 Not Modified.
    static TDownloadResult Confirm() { return {TKind::Finished, {}, {}, true}; }
    /// A failure with its message and, where known, the internet client's reason.
    static TDownloadResult Failure(std::string message, std::string reason = {}) {
        return {TKind::Failed, std::move(message), std::move(reason)};
    }
    /// A download stopped by a user's cancel.
    static TDownloadResult Cancel() { return {TKind::Cancelled, {}, {}}; }
};
/// The end of a download, with how it ended; the image control's end signal comes from it.
using TDownloadEndEvent = classlib::TEvent<classlib::TObject*, const TDownloadResult&>;
