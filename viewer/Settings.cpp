#include "viewer/Settings.h"

#include "viewer/Options.h"
#include "viewer/SourcesFile.h"

#include <cstddef>

std::string TViewerSettings::Location(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Sources.size())
        return {};
    return Resolve(Sources[static_cast<std::size_t>(index)].Location);
}

std::string TViewerSettings::Resolve(const std::string& location) const {
    return location.starts_with('/') ? "http://" + ImageHost + location : location;
}

int TViewerSettings::IndexOf(const std::string& location) const {
    for (std::size_t i = 0; i < Sources.size(); ++i)
        if (Location(static_cast<int>(i)) == location)
            return static_cast<int>(i);
    return -1;
}

TViewerSettings ReadViewerSettings(const TViewerOptions& options) {
    TViewerSettings settings;
    // The host is refused before the list, whatever the list holds.
    settings.ImageHost = ImageHostFromEnvironment();
    settings.Sources = ChooseSources(options.SourcesFile);
    settings.RefreshInterval = options.RefreshInterval;
    settings.History = options.History;
    settings.HistoryBytes = qint64{options.HistorySizeMB} << 20;
    return settings;
}
