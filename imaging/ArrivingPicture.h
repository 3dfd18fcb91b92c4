#pragma once
/// @file
/// What a picture stream has decoded of a JPEG so far, for a view that shows the picture while
/// its bytes arrive.

#include "imaging/Export.h"
#include "imaging/PictureService.h"

#include <QSize>

#include <cstddef>
#include <memory>

namespace imaging {

class TPublication;

/// Where a picture stream's decoder publishes the part of a JPEG that is finished, and where any
/// thread reads it meanwhile (see TPictureStream).
///
/// The decoder publishes only what will not change again. A single-scan (baseline) JPEG arrives
/// as rows from the top: the decoder counts the rows finished, and a sight draws those rows as
/// the whole decode will. A JPEG of several scans (progressive) arrives as the whole picture at
/// the quality of its complete scans: now and then after a scan the decoder makes a reduced copy
/// of the picture as it stands, at most as often as a share of the decode's own work allows.
/// Nothing is published for an image refused from its header, for one held as RGB rather than
/// as its planes (CMYK, RGB, 4:1:1), or for bytes that are no JPEG. The memory of what is
/// published is that of the decode itself (the rows), or the reduced copies.
///
/// Reading never waits for the decoder: it takes a short lock that the decoder also takes only
/// for as long as it swaps a pointer. The last sight stays readable after the stream is gone.
class PELORIN_IMAGING_EXPORT TArrivingPicture {
public:
    /// How the picture arrives.
    enum class TKind {
        None,  ///< Nothing published yet, or nothing will be.
        Rows,  ///< Rows from the top.
        Scans, ///< The whole picture, sharper with each scan.
    };

    /// What can be drawn at one moment. Every field is of the same moment.
    struct TSight {
        /// How the picture arrives; None while nothing can be drawn.
        TKind Kind = TKind::None;
        /// The picture so far, of the image's full size; null while Kind is None. Rows: the rows
        /// above Rows are those of the finished picture, pixel for pixel; the rest is black.
        /// Scans: drawn from a reduced copy. Immutable and shared like any decoded picture.
        std::shared_ptr<const TDecodedPicture> Picture;
        /// Rows from the top that can be drawn: the finished rows, or all of them once a scan
        /// has been shown.
        int Rows = 0;
        /// Rows: finished rows x 100 / height. Scans: the bytes of the complete scans shown x 100
        /// / the bytes announced (0 when none were). 0 to 100.
        int Percent = 0;
        /// Scans: the complete scans that Picture shows; 0 for Rows.
        int Scans = 0;
        /// Whether Picture is the finished picture, as the stream gives it.
        bool Complete = false;
    };

    /// Nothing published yet.
    TArrivingPicture();
    /// The publication goes with the last of its readers.
    ~TArrivingPicture();
    TArrivingPicture(const TArrivingPicture&) = delete;
    TArrivingPicture& operator=(const TArrivingPicture&) = delete;

    /// What can be drawn now. Any thread; never waits for decoding.
    TSight Sight() const;

    /// @cond INTERNAL
    /// The decoder's side: what it publishes from now on. Once, on the decoder's thread.
    void Begin(std::shared_ptr<const TPublication> publication);
    /// @endcond

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

} // namespace imaging
