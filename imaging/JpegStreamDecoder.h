#pragma once
// Decodes a JPEG while its bytes arrive. libjpeg runs on a thread of its own and, when it has
// read every byte so far, waits for the next ones: it reads the same bytes in the same order as
// DecodeJpeg's whole decode into planes does from memory, so that it makes the same planes and
// stops at the same warning, error or scan limit. Decoded this way are the frames that DecodeJpeg
// keeps as planes; the others are left to DecodeJpeg once every byte is in.

#include "imaging/ArrivingBytes.h"
#include "imaging/DecodeLimits.h"
#include "imaging/PictureService.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

namespace imaging {

class TJpegStreamDecoder {
public:
    // Starts decoding the bytes, which begin with the JPEG signature, on a thread of its own.
    // Each time it has read every byte so far, it waits for `refill` more, or the end.
    TJpegStreamDecoder(TArrivingBytes& bytes, const TDecodeLimits& limits, std::size_t refill);
    // Stops the decoding at its next step and frees what it holds.
    ~TJpegStreamDecoder();
    TJpegStreamDecoder(const TJpegStreamDecoder&) = delete;
    TJpegStreamDecoder& operator=(const TJpegStreamDecoder&) = delete;

    // Once the bytes have ended: waits for the decoding to finish and gives what DecodeJpeg
    // gives for every byte, or raises what it raises (EInvalidImage, EImageOutOfMemory). Null
    // where DecodeJpeg alone can tell.
    std::shared_ptr<const TDecodedPicture> Finish();

private:
    struct TState;
    std::unique_ptr<TState> FState;
    std::thread FThread;
};

} // namespace imaging
