#pragma once
/// @file
/// A picture decoded while its encoded bytes arrive, such as the body of a download.

#include "imaging/ArrivingPicture.h"
#include "imaging/DecodeLimits.h"
#include "imaging/Export.h"
#include "imaging/PictureService.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace imaging {

/// Takes an image's encoded bytes as they arrive and gives its decoded picture once the last one
/// is in.
///
/// A JPEG is decoded on a thread of the stream's own while its bytes come in, so that little is
/// left to do after the last one; any other image is decoded by Qt's readers once every byte is
/// in. Either way the picture, or the failure, is the one DecodePicture gives for the same bytes,
/// and no byte is decoded twice. All calls come from one thread; the stream never calls back.
class PELORIN_IMAGING_EXPORT TPictureStream {
public:
    /// Makes an empty stream that decodes within `limits`. Room for `expected` bytes is reserved
    /// up front; more may come.
    ///
    /// With `arriving`, the decoder publishes there what it has finished of a JPEG while the bytes
    /// arrive (see TArrivingPicture), taking `expected` as the bytes announced; a progressive
    /// JPEG is then decoded in passes of its own, and the picture that Finish gives is the same.
    /// Without, nothing is published and the decode does no work for it.
    TPictureStream(const TDecodeLimits& limits, std::size_t expected,
                   std::shared_ptr<TArrivingPicture> arriving = nullptr);
    /// Stops any decoding at its next step, waits for it and frees what the stream holds.
    ~TPictureStream();
    TPictureStream(const TPictureStream&) = delete;
    TPictureStream& operator=(const TPictureStream&) = delete;

    /// Appends the next bytes, copied. Never waits for decoding.
    void Append(std::span<const std::uint8_t> bytes);
    /// After the last byte: waits for the decoding to finish and gives the picture of all the
    /// bytes as DecodePicture gives it, or raises what it raises (EInvalidImage,
    /// EImageOutOfMemory). Called once; never returns null.
    std::shared_ptr<const TDecodedPicture> Finish();
    /// How many bytes have been appended.
    std::size_t Size() const;
    /// Gives up the bytes appended, stopping any decoding that still runs. The stream holds no
    /// bytes afterwards.
    std::vector<std::uint8_t> TakeBytes();

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> FPrivate;
};

} // namespace imaging
