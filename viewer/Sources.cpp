#include "viewer/Sources.h"

#include "viewer/ImageHost.h"

#include <utility>

namespace {

std::vector<TSource>& InUse() {
    static std::vector<TSource> sources = DefaultSources();
    return sources;
}

} // namespace

const std::vector<TSource>& DefaultSources() {
    // By position only: "Asia" is the central Asia image, "North America" the USA image.
    static const std::vector<TSource> regions{
        {"Europe", "/graphics/satellite/europe.jpg"},
        {"Africa", "/graphics/satellite/africa.jpg"},
        {"Asia", "/graphics/satellite/central_asia.jpg"},
        {"North America", "/graphics/satellite/usa.jpg"},
        {"Central America", "/graphics/satellite/central_america.jpg"},
        {"South America", "/graphics/satellite/south_america.jpg"},
    };
    return regions;
}

const std::vector<TSource>& Sources() {
    return InUse();
}

void SetSources(std::vector<TSource> sources) {
    InUse() = std::move(sources);
}

std::string SourceLocation(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Sources().size())
        return {};
    const std::string& location = Sources()[static_cast<std::size_t>(index)].Location;
    return location.starts_with('/') ? "http://" + ImageHost() + location : location;
}

int SourceIndex(const std::string& location) {
    for (std::size_t i = 0; i < Sources().size(); ++i)
        if (SourceLocation(static_cast<int>(i)) == location)
            return static_cast<int>(i);
    return -1;
}
