#pragma once
// What the viewer runs with, read once at start and handed to its window: the image service's
// host, the list of pictures, how often the shown one is asked for again and how many are kept.

#include "viewer/ImageHost.h"
#include "viewer/Sources.h"

#include <QtGlobal>

#include <chrono>
#include <string>
#include <vector>

struct TViewerOptions;

struct TViewerSettings {
    // The host that the list's paths are fetched from: host or host:port. Default: the built-in
    // host.
    std::string ImageHost{BuiltInImageHost()};
    // The pictures the window lists, in order. Default: the six regions.
    std::vector<TSource> Sources = DefaultSources();
    // How often the shown picture is asked for again; 0 (the default) never.
    std::chrono::milliseconds RefreshInterval{0};
    // How many pictures of each entry are kept on disk; 0 (the default) none, and nothing is
    // written.
    int History = 0;
    // The most that the kept pictures take in all, in bytes.
    qint64 HistoryBytes = qint64{2048} << 20;

    // What Show downloads for the entry at `index`: its URL, or "http://" + ImageHost + its
    // path; the empty text for any other index, -1 (nothing selected) included.
    std::string Location(int index) const;
    // A location of the list as it is requested: a URL as it is, a path from the image host.
    std::string Resolve(const std::string& location) const;
    // The index of the entry whose Location is `location`; -1 for none.
    int IndexOf(const std::string& location) const;
};

// The settings that the options and the environment choose: the image host from
// PELORIN_IMAGE_HOST (ImageHost.h), the list from the options' file (SourcesFile.h) and the
// options' refresh and history. Raises InvalidImageHost, then InvalidSources, for what cannot be
// used. Needs no QCoreApplication.
TViewerSettings ReadViewerSettings(const TViewerOptions& options);
