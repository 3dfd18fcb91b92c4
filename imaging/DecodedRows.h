#pragma once
// Where the decoding of a damaged file stopped: the rows it wrote into planes.

#include "imaging/Planes.h"

namespace imaging {

// The rows from the top of the image that decoding wrote whole. Decoding writes rows of 8-sample
// blocks left to right and leaves the rest of the zeroed planes untouched; a row of blocks it
// left unfinished counts as unwritten. Reads only memory that has been written to, so that
// nothing below the decoded rows is committed.
int DecodedRows(const TPlanes& planes);

} // namespace imaging
