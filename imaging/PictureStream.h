#pragma once
// A picture decoded while its encoded bytes arrive. A JPEG that the picture service keeps as
// planes is decoded on a thread of the stream's own as its bytes come in, so that little is left
// to do after the last one; every other image is decoded whole at the end. Either way the
// picture, or the failure, is the one DecodePicture gives for the same bytes.

#include "imaging/DecodeLimits.h"
#include "imaging/Export.h"
#include "imaging/PictureService.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace imaging {

class TArrivingBytes;
class TJpegStreamDecoder;

class PELORIN_IMAGING_EXPORT TPictureStream {
public:
    // Room for `expected` bytes is reserved up front; more may come.
    TPictureStream(const TDecodeLimits& limits, std::size_t expected);
    // Stops decoding at its next step and frees what it holds.
    ~TPictureStream();
    TPictureStream(const TPictureStream&) = delete;
    TPictureStream& operator=(const TPictureStream&) = delete;

    // Appends the next bytes, copied; never waits for decoding. All calls on one thread.
    void Append(std::span<const std::uint8_t> bytes);
    // After the last byte: the picture of all the bytes, as DecodePicture gives it, or what it
    // raises (EInvalidImage, EImageOutOfMemory). Once.
    std::shared_ptr<const TDecodedPicture> Finish();
    // How many bytes have been appended.
    std::size_t Size() const { return FSize; }
    // The bytes appended, given up by the stream; not while decoding.
    std::vector<std::uint8_t> TakeBytes();

private:
    const TDecodeLimits FLimits;
    std::unique_ptr<TArrivingBytes> FBytes;
    std::size_t FSize = 0;
    std::unique_ptr<TJpegStreamDecoder> FDecoder;
};

} // namespace imaging
