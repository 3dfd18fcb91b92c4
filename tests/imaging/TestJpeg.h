#pragma once
// JPEGs made for a test by TurboJPEG.

#include <QImage>

#include <turbojpeg.h>

#include <cstdint>
#include <vector>

// rgb (RGB32) at quality 90 with the TJSAMP_* subsampling and TJFLAG_* flags.
inline std::vector<std::uint8_t> EncodeJpeg(const QImage& rgb, int subsampling, int flags = 0) {
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()),
                rgb.height(), TJPF_BGRX, &jpeg, &size, subsampling, 90, flags);
    std::vector<std::uint8_t> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return bytes;
}
