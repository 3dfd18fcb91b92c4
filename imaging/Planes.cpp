#include "imaging/Planes.h"

#include "imaging/ImageErrors.h"

namespace imaging {

namespace {

// Lays the planes out in one block of memory that allocate(bytes) gives.
template <typename Allocate>
TPlanes LayOutPlanes(int width, int height, int hFactor, int vFactor, Allocate allocate) {
    if (width <= 0 || height <= 0)
        throw EImageOutOfMemory();
    TPlanes planes;
    planes.Width = width;
    planes.Height = height;
    planes.HFactor = hFactor;
    planes.VFactor = vFactor;
    planes.DecodedRows = height;
    const int lumaWidth = planes.Gray() ? width : planes.ChromaWidth() * hFactor;
    const int lumaHeight = planes.Gray() ? height : planes.ChromaHeight() * vFactor;
    const std::size_t luma =
        static_cast<std::size_t>(lumaWidth) * static_cast<std::size_t>(lumaHeight);
    const std::size_t chroma = static_cast<std::size_t>(planes.ChromaWidth()) *
                               static_cast<std::size_t>(planes.ChromaHeight());
    planes.Memory = allocate(luma + 2 * chroma);
    planes.Plane[0] = planes.Memory.get();
    planes.Stride[0] = lumaWidth;
    if (!planes.Gray()) {
        planes.Plane[1] = planes.Plane[0] + luma;
        planes.Plane[2] = planes.Plane[1] + chroma;
        planes.Stride[1] = planes.Stride[2] = planes.ChromaWidth();
    }
    return planes;
}

} // namespace

TPlanes TPlanes::View(int rows) const {
    TPlanes view;
    view.Width = Width;
    view.Height = Height;
    view.HFactor = HFactor;
    view.VFactor = VFactor;
    view.DecodedRows = rows;
    for (int c = 0; c < 3; ++c) {
        view.Plane[c] = Plane[c];
        view.Stride[c] = Stride[c];
    }
    return view;
}

TPlanes AllocatePlanes(int width, int height, int hFactor, int vFactor) {
    return LayOutPlanes(width, height, hFactor, vFactor, AllocatePixels);
}

TPlanes AllocateReusedPlanes(int width, int height, int hFactor, int vFactor) {
    return LayOutPlanes(width, height, hFactor, vFactor, AllocateReusedPixels);
}

} // namespace imaging
