#pragma once
// A YCbCr or greyscale image held as its own planes, as a JPEG stores it: Y at full size, Cb and
// Cr at their subsampling. 4:2:0 takes 1.5 bytes a pixel where RGB takes 4.

#include "imaging/PixelBuffer.h"

#include <cstdint>

namespace imaging {

struct TPlanes {
    int Width = 0; // of the image
    int Height = 0;
    // Image pixels per chroma sample across and down (1 or 2); 0 for greyscale.
    int HFactor = 0;
    int VFactor = 0;
    // Rows from the top that hold decoded pixels; the rest of the image is the fill colour, and
    // the samples below them are never read.
    int DecodedRows = 0;
    // Y, Cb, Cr. The Y plane is padded to whole chroma samples.
    std::uint8_t* Plane[3] = {};
    int Stride[3] = {};
    TPixelMemory Memory;

    bool Gray() const { return HFactor == 0; }
    int ChromaWidth() const { return Gray() ? 0 : (Width + HFactor - 1) / HFactor; }
    int ChromaHeight() const { return Gray() ? 0 : (Height + VFactor - 1) / VFactor; }
    // Chroma rows that hold decoded samples.
    int DecodedChromaRows() const { return Gray() ? 0 : (DecodedRows + VFactor - 1) / VFactor; }
    // The rows of plane c, each Stride[c] samples wide.
    int PlaneHeight(int c) const {
        return c > 0 ? ChromaHeight() : Gray() ? Height : ChromaHeight() * VFactor;
    }
    // The same planes, not owned, with `rows` rows counted as decoded: for a reader of planes
    // that something else keeps.
    TPlanes View(int rows) const;
};

// Zeroed planes for a width x height image; hFactor and vFactor 0 for greyscale. Raises
// EImageOutOfMemory when the memory cannot be had.
TPlanes AllocatePlanes(int width, int height, int hFactor, int vFactor);

// Planes as AllocatePlanes lays them out, for a decoder that writes their rows before any is
// read, in memory that may hold an earlier image's bytes (see AllocateReusedPixels). Raises
// EImageOutOfMemory when the memory cannot be had.
TPlanes AllocateReusedPlanes(int width, int height, int hFactor, int vFactor);

} // namespace imaging
