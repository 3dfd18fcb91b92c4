#pragma once
// The region table: the image service's paths of the six regions the window lists, by index.

#include <string>

// The image service's host (host or host:port). Default: the build's PELORIN_IMAGE_HOST.
const std::string& ImageHost();
// Points the viewer at another image service. Only tests do this, before they press Show; the
// program never does.
void SetImageHost(std::string host);

// "http://" + ImageHost() + the region's path for an index from 0 to 5 (the list's entries, in
// order); the empty text for any other index, -1 (nothing selected) included.
std::string RegionLocation(int index);
