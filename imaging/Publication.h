#pragma once
// What a JPEG decoder publishes while it decodes, read through TArrivingPicture.

#include "imaging/ArrivingPicture.h"

namespace imaging {

class TPublication {
public:
    virtual ~TPublication() = default;
    // What can be drawn now. Any thread; never waits for the decoder.
    virtual TArrivingPicture::TSight Sight() const = 0;
};

} // namespace imaging
