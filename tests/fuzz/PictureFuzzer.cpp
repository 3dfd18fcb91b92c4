// TWebPicture.LoadFromStream on arbitrary bytes, through every format the picture service
// reads; a decoded picture is also drawn. A modest decode limit keeps hostile headers from
// allocating gigabytes.

#include "FuzzApplication.h"

#include "Pelorin/WebPicture.h"

#include "classlib/Streams.h"
#include "classlib/SysUtils.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

using namespace classlib;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::StartApplication();
    TPictureSettings settings;
    settings.Decode.Pixels = std::uint64_t{1} << 22;
    SetDefaultPictureSettings(settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    TWebPicture picture;
    try {
        picture.LoadFromStream(&stream);
    } catch (const Exception&) {
        // Refused bytes are still held; the picture has no image.
        if (picture.Empty() || picture.Width() != 0)
            std::abort();
        return 0;
    }
    if (picture.Empty() || picture.Width() <= 0 || picture.Height() <= 0)
        std::abort();
    QImage target(40, 30, QImage::Format_RGB32);
    QPainter painter(&target);
    TCanvas canvas(&painter);
    canvas.StretchDraw(TRect{1, 2, 39, 29}, &picture);
    return 0;
}
