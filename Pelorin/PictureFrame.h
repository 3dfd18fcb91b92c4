#pragma once
/// @file
/// TPictureFrame: one picture of a loop, held at the size it is drawn.

#include "Pelorin/Export.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <span>

namespace imaging {
class TDecodedPicture;
}
class TPictureView;

/// One picture of a loop of pictures (the last ones of a satellite's view, say), decoded and held
/// with no more pixels than it is drawn with, so that many fit in memory: TPictureView shows it in
/// place of its control's picture (TPictureView::setFrame). A value: copies share the pixels,
/// which are immutable; any thread.
class PELORIN_EXPORT TPictureFrame {
public:
    /// No frame (IsNull).
    TPictureFrame() = default;

    /// Decodes bytes of an image, within DefaultPictureSettings()'s decode limits, holding only
    /// what it takes to draw the whole image fitted within `drawn` device pixels: a JPEG
    /// reduced by 1/2, 1/4 or 1/8 as it decodes, another image decoded whole, then reduced. An
    /// empty `drawn` holds the whole image. A null frame when the bytes cannot be decoded. Takes
    /// as long as a decode: call it off the UI thread. Thread-safe.
    static TPictureFrame Decode(std::span<const std::uint8_t> bytes, QSize drawn = {});

    /// Whether there is no picture.
    bool IsNull() const { return !FPicture; }
    /// The image's own size in pixels, whatever is held of it; 0 x 0 for no frame.
    QSize Size() const;

private:
    std::shared_ptr<const imaging::TDecodedPicture> FPicture;
    friend class TPictureView;
};
