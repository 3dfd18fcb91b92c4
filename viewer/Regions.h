#pragma once
// The region table: the image service's paths of the six regions the window lists, by index.

#include <string>

// "http://" + ImageHost() + the region's path for an index from 0 to 5 (the list's entries, in
// order); the empty text for any other index, -1 (nothing selected) included.
std::string RegionLocation(int index);
