#include "viewer/Regions.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// By position only: "Asia" is the central Asia image, "North America" the USA image.
constexpr std::array<std::string_view, 6> kRegionPaths{
    "/graphics/satellite/europe.jpg",          "/graphics/satellite/africa.jpg",
    "/graphics/satellite/central_asia.jpg",    "/graphics/satellite/usa.jpg",
    "/graphics/satellite/central_america.jpg", "/graphics/satellite/south_america.jpg",
};

std::string& Host() {
    static std::string host = PELORIN_IMAGE_HOST;
    return host;
}

} // namespace

const std::string& ImageHost() {
    return Host();
}

void SetImageHost(std::string host) {
    Host() = std::move(host);
}

std::string RegionLocation(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kRegionPaths.size())
        return {};
    return "http://" + Host() + std::string(kRegionPaths[static_cast<std::size_t>(index)]);
}
