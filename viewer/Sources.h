#pragma once
// The pictures the window lists, in order: the image service's six regions unless the user chose
// others (SourcesFile.h).

#include <optional>
#include <string>
#include <vector>

// A service that also publishes each picture under a name with its time (FrameTimes.h).
struct TFrames {
    // The location with strftime fields of the picture's time in UTC: %Y %m %d %j %H %M and %%.
    std::string Location;
    // The service's step in minutes (1 to 1440), its times aligned to it from midnight UTC.
    int Every = 10;
    // Minutes (0 to 1440) from a picture's time until the service has it.
    int Delay = 0;
    // How many of the latest times the loop asks for (1 to 240).
    int Count = 1;

    bool operator==(const TFrames&) const = default;
};

struct TSource {
    // As the list shows it; no two entries share one.
    std::string Name;
    // An http or https URL, or a path on the image host beginning with "/".
    std::string Location;
    // Its pictures by time, when the service has them; none for the six regions.
    std::optional<TFrames> Frames;

    bool operator==(const TSource&) const = default;
};

// The six regions, each a path on the image host.
const std::vector<TSource>& DefaultSources();
