#pragma once
// JPEGs made for a test by TurboJPEG, and TurboJPEG's decode of them: the reference that the
// picture service's own decoder is held to.

#include "imaging/ImagePicture.h"
#include "imaging/PictureService.h"
#include "imaging/PlanarPicture.h"

#include <QImage>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Colour and detail in every block.
inline QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + y) % 256, (y * 5 + x * x / 64) % 256, (x ^ y) % 256));
    return image;
}

// rgb (RGB32) at quality 90 with the TJSAMP_* subsampling and TJFLAG_* flags; with TJPF_CMYK the
// pixels' bytes are taken as CMYK.
inline std::vector<std::uint8_t> EncodeJpeg(const QImage& rgb, int subsampling, int flags = 0,
                                            int pixelFormat = TJPF_BGRX) {
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()),
                rgb.height(), pixelFormat, &jpeg, &size, subsampling, 90, flags);
    std::vector<std::uint8_t> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return bytes;
}

// The whole image decoded to RGB by TurboJPEG with its default (triangle) chroma upsampling.
inline QImage FullRgbDecode(const std::vector<std::uint8_t>& bytes) {
    tjhandle handle = tjInitDecompress();
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling,
                        &colorspace);
    QImage image(width, height, QImage::Format_RGB32);
    const int result = tjDecompress2(handle, bytes.data(), bytes.size(), image.bits(), width,
                                     static_cast<int>(image.bytesPerLine()), height, TJPF_BGRX, 0);
    // A truncated file still gives an image.
    EXPECT_TRUE(result == 0 || tjGetErrorCode(handle) == TJERR_WARNING) << tjGetErrorStr2(handle);
    tjDestroy(handle);
    return image;
}

// What TurboJPEG makes of a JPEG under the decoder's rules: the first warning ends decoding, more
// than 500 scans are refused, YCbCr of the common samplings and greyscale stay planes, the rest
// becomes RGB32 (CMYK converted by the Adobe marker's sense). It decodes into zeroed memory that
// takes no room until written, so that a file announcing a huge image costs only what it holds:
// rows it never wrote hold zeros.
struct TJpegReference {
    std::string Failure; // the message the decoder raises; empty when it decodes
    bool Planar = false;
    int Width = 0;
    int Height = 0;
    int HFactor = 0; // image pixels per chroma sample; 0 for greyscale
    int VFactor = 0;
    std::array<std::shared_ptr<std::uint8_t>, 3> Planes;
    std::array<int, 3> Stride{};
    std::array<int, 3> Rows{};
    std::shared_ptr<std::uint8_t> Pixels;
    QImage Image; // RGB32 for frames not kept as planes, in Pixels

    explicit TJpegReference(const std::vector<std::uint8_t>& bytes) {
        tjhandle handle = tjInitDecompress();
        int subsampling = 0;
        int colorspace = 0;
        if (tjDecompressHeader3(handle, bytes.data(), bytes.size(), &Width, &Height, &subsampling,
                                &colorspace) != 0)
            Failure = "Could not load image. Invalid format";
        else if (std::uint64_t{1} * Width * Height > std::uint64_t{1} << 30)
            Failure = "Could not allocate memory for image";
        else if (!Decode(handle, bytes, subsampling, colorspace))
            Failure = "Could not load image. Invalid format";
        tjDestroy(handle);
    }

    const std::uint8_t* PlaneRow(int c, int row) const {
        return Planes[c].get() + static_cast<std::ptrdiff_t>(row) * Stride[c];
    }
    // Whether the row of plane c holds only zeros, as a row never written does.
    bool ZeroRow(int c, int row) const {
        return std::all_of(PlaneRow(c, row), PlaneRow(c, row) + Stride[c],
                           [](std::uint8_t s) { return s == 0; });
    }
    // Whether row y of the RGB image was never written: written pixels have their fourth byte
    // set (BGRX), or at least one ink byte (CMYK).
    bool Unwritten(int y) const {
        const auto* row = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        return std::all_of(row, row + Width, [](QRgb p) { return p == 0; });
    }

private:
    static constexpr int kFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

    static bool Succeeded(tjhandle handle, int result) {
        return result == 0 || tjGetErrorCode(handle) == TJERR_WARNING;
    }

    // Zeroed bytes from calloc, which maps large blocks untouched.
    static std::shared_ptr<std::uint8_t> Zeroed(std::size_t bytes) {
        return {static_cast<std::uint8_t*>(std::calloc(bytes, 1)), std::free};
    }

    bool Decode(tjhandle handle, const std::vector<std::uint8_t>& bytes, int subsampling,
                int colorspace) {
        const bool common = subsampling == TJSAMP_444 || subsampling == TJSAMP_422 ||
                            subsampling == TJSAMP_420 || subsampling == TJSAMP_440;
        Planar = colorspace == TJCS_GRAY || (colorspace == TJCS_YCbCr && common);
        if (Planar) {
            const bool gray = subsampling == TJSAMP_GRAY;
            HFactor = gray ? 0 : tjMCUWidth[subsampling] / 8;
            VFactor = gray ? 0 : tjMCUHeight[subsampling] / 8;
            std::array<unsigned char*, 3> planes{};
            for (int c = 0; c < (gray ? 1 : 3); ++c) {
                Stride[c] = tjPlaneWidth(c, Width, subsampling);
                Rows[c] = tjPlaneHeight(c, Height, subsampling);
                Planes[c] = Zeroed(static_cast<std::size_t>(Stride[c]) * Rows[c]);
                planes[c] = Planes[c].get();
            }
            return Succeeded(handle, tjDecompressToYUVPlanes(handle, bytes.data(), bytes.size(),
                                                             planes.data(), Width, Stride.data(),
                                                             Height, kFlags));
        }
        const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
        const std::size_t stride = std::size_t{4} * Width;
        Pixels = Zeroed(stride * Height);
        Image = QImage(Pixels.get(), Width, Height, static_cast<qsizetype>(stride),
                       QImage::Format_RGB32);
        if (!Succeeded(handle, tjDecompress2(handle, bytes.data(), bytes.size(), Image.bits(),
                                             Width, static_cast<int>(Image.bytesPerLine()), Height,
                                             cmyk ? TJPF_CMYK : TJPF_BGRX, kFlags)))
            return false;
        if (cmyk)
            ConvertCmyk(HasAdobeMarker(bytes));
        return true;
    }

    static bool HasAdobeMarker(const std::vector<std::uint8_t>& bytes) {
        const char adobe[] = "Adobe";
        return std::search(bytes.begin(), bytes.end(), adobe, adobe + 5) != bytes.end();
    }

    // The written rows from CMYK to RGB: inverted values (Adobe) are the light each ink leaves.
    void ConvertCmyk(bool inverted) {
        for (int y = 0; y < Height && !Unwritten(y); ++y) {
            auto* row = reinterpret_cast<QRgb*>(Image.scanLine(y));
            for (int x = 0; x < Width; ++x) {
                const auto* ink = reinterpret_cast<const std::uint8_t*>(row + x);
                const auto light = [&](int i) { return inverted ? ink[i] : 255 - ink[i]; };
                row[x] = qRgb(light(0) * light(3) / 255, light(1) * light(3) / 255,
                              light(2) * light(3) / 255);
            }
        }
    }
};

// The picture holds what the reference decoded: the same RGB32 rows, black where the reference
// wrote none; or the same planes in every row counted as decoded, which the reference wrote, and
// no row left out that the reference finished.
inline void ExpectAsReference(const std::shared_ptr<const imaging::TDecodedPicture>& picture,
                              const TJpegReference& reference) {
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Size(), QSize(reference.Width, reference.Height));
    if (!reference.Planar) {
        const auto* rgb = dynamic_cast<const imaging::TImagePicture*>(picture.get());
        ASSERT_NE(rgb, nullptr) << "kept as planes";
        for (int y = 0; y < reference.Height; ++y) {
            const bool unwritten = reference.Unwritten(y);
            for (int x = 0; x < reference.Width; ++x)
                ASSERT_EQ(rgb->Image().pixel(x, y),
                          unwritten ? qRgb(0, 0, 0) : reference.Image.pixel(x, y))
                    << x << ", " << y;
        }
        return;
    }
    const auto* planar = dynamic_cast<const imaging::TPlanarPicture*>(picture.get());
    ASSERT_NE(planar, nullptr) << "kept as RGB";
    const imaging::TPlanes& planes = planar->Planes();
    ASSERT_EQ(planes.HFactor, reference.HFactor);
    ASSERT_EQ(planes.VFactor, reference.VFactor);
    ASSERT_GE(planes.DecodedRows, 0);
    ASSERT_LE(planes.DecodedRows, reference.Height);
    const bool whole = planes.DecodedRows == planes.Height;
    // The plane that tells written rows best: chroma, which no decoded row holds as zeros.
    const int telling = planes.Gray() ? 0 : 1;
    for (int c = 0; c < (planes.Gray() ? 1 : 3); ++c) {
        ASSERT_EQ(planes.Stride[c], reference.Stride[c]);
        ASSERT_EQ(planes.PlaneHeight(c), reference.Rows[c]);
        // Decoded whole, the planes' padding rows are decoded too.
        const int decoded = whole    ? reference.Rows[c]
                            : c == 0 ? planes.DecodedRows
                                     : planes.DecodedChromaRows();
        for (int row = 0; row < decoded; ++row)
            ASSERT_EQ(
                std::memcmp(planes.Plane[c] + static_cast<std::ptrdiff_t>(row) * planes.Stride[c],
                            reference.PlaneRow(c, row), static_cast<std::size_t>(planes.Stride[c])),
                0)
                << "plane " << c << ", row " << row;
        if (whole || c != telling)
            continue;
        // The reference wrote the last row counted as decoded, and finished no row of blocks
        // below it: it writes a row of blocks left to right, so the last sample of the next row
        // is still unwritten.
        if (decoded > 0) {
            EXPECT_FALSE(reference.ZeroRow(c, decoded - 1)) << "row " << decoded - 1;
        }
        if (decoded < reference.Rows[c]) {
            EXPECT_EQ(reference.PlaneRow(c, decoded)[planes.Stride[c] - 1], 0)
                << "row " << decoded << " was decoded";
        }
    }
}
