#include "viewer/Regions.h"

#include "viewer/ImageHost.h"

#include <array>
#include <string_view>

namespace {

// By position only: "Asia" is the central Asia image, "North America" the USA image.
constexpr std::array<std::string_view, 6> kRegionPaths{
    "/graphics/satellite/europe.jpg",          "/graphics/satellite/africa.jpg",
    "/graphics/satellite/central_asia.jpg",    "/graphics/satellite/usa.jpg",
    "/graphics/satellite/central_america.jpg", "/graphics/satellite/south_america.jpg",
};

} // namespace

std::string RegionLocation(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kRegionPaths.size())
        return {};
    return "http://" + ImageHost() + std::string(kRegionPaths[static_cast<std::size_t>(index)]);
}
