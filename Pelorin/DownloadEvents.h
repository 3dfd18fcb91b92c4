#pragma once
// The download events of a picture, raised on the download's worker thread, and how a download
// ended.

#include "classlib/Events.h"

#include <cstdint>
#include <string>
#include <utility>

using TDownloadErrorEvent = classlib::TEvent<classlib::TObject*, const std::string&>;
using TDownloadCompleteEvent = classlib::TEvent<classlib::TObject*>;
// A handler stops the download by setting Cancel to true.
using TDownloadCancelEvent = classlib::TEvent<classlib::TObject*, bool&>;
// dwSize: the bytes received so far; dwTotSize: the total the server announced.
using TDownloadProgressEvent = classlib::TEvent<classlib::TObject*, std::uint32_t, std::uint32_t>;

// How one download ended; every download has exactly one.
struct TDownloadResult {
    enum class TKind { Finished, Failed, Cancelled };
    TKind Kind = TKind::Finished;
    // Failed: the message that OnDownLoadError was raised with.
    std::string Message;
    // Failed: why, in the internet client's words, where it knows ("Could not resolve host:
    // ..."); empty otherwise.
    std::string Reason;
    // Finished: the server answered that the picture held has not changed (304 Not Modified), so
    // the picture was left as it was.
    bool Unchanged = false;

    static TDownloadResult Finish() { return {TKind::Finished, {}, {}}; }
    static TDownloadResult Confirm() { return {TKind::Finished, {}, {}, true}; }
    static TDownloadResult Failure(std::string message, std::string reason = {}) {
        return {TKind::Failed, std::move(message), std::move(reason)};
    }
    static TDownloadResult Cancel() { return {TKind::Cancelled, {}, {}}; }
};
using TDownloadEndEvent = classlib::TEvent<classlib::TObject*, const TDownloadResult&>;
