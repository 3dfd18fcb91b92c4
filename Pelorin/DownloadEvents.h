#pragma once
// The download events of a picture, raised on the download's worker thread.

#include "classlib/Events.h"

#include <cstdint>
#include <string>

using TDownloadErrorEvent = classlib::TEvent<classlib::TObject*, const std::string&>;
using TDownloadCompleteEvent = classlib::TEvent<classlib::TObject*>;
// A handler stops the download by setting Cancel to true.
using TDownloadCancelEvent = classlib::TEvent<classlib::TObject*, bool&>;
// dwSize: the bytes received so far; dwTotSize: the total the server announced.
using TDownloadProgressEvent = classlib::TEvent<classlib::TObject*, std::uint32_t, std::uint32_t>;
// Busy: the picture's FThreadBusy as it has just been set.
using TThreadBusyEvent = classlib::TEvent<classlib::TObject*, bool>;
