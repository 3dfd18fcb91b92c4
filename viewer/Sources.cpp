#include "viewer/Sources.h"

const std::vector<TSource>& DefaultSources() {
    // By position only: "Asia" is the central Asia image, "North America" the USA image.
    static const std::vector<TSource> regions{
        {"Europe", "/graphics/satellite/europe.jpg", {}},
        {"Africa", "/graphics/satellite/africa.jpg", {}},
        {"Asia", "/graphics/satellite/central_asia.jpg", {}},
        {"North America", "/graphics/satellite/usa.jpg", {}},
        {"Central America", "/graphics/satellite/central_america.jpg", {}},
        {"South America", "/graphics/satellite/south_america.jpg", {}},
    };
    return regions;
}
