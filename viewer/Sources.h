#pragma once
// The pictures the window lists, in order: the image service's six regions unless the user chose
// others (SourcesFile.h).

#include <string>
#include <vector>

struct TSource {
    // As the list shows it; no two entries share one.
    std::string Name;
    // An http or https URL, or a path on the image host beginning with "/".
    std::string Location;

    bool operator==(const TSource&) const = default;
};

// The six regions, each a path on the image host.
const std::vector<TSource>& DefaultSources();
