#include "ShownPicture.h"

#include "BenchImages.h"

#include "Pelorin/WebPicturePrivate.h"
#include "imaging/PictureService.h"

namespace {

// The view is settled when it has not painted for this long.
constexpr auto kQuiet = std::chrono::milliseconds(500);

} // namespace

TShownPicture::TShownPicture(const std::vector<std::uint8_t>& jpeg) {
    TWebPicturePrivate::InstallDecoded(*FControl.WebPicture(), {},
                                       imaging::DecodePicture(jpeg, {}));
}

QSize TShownPicture::PictureSize() const {
    return FControl.WebPicture()->DecodedPicture()->Size();
}

void TShownPicture::Show() {
    FView.resize(kViewSize);
    FView.setControl(&FControl);
    FView.show();
    FView.WaitForPicturePaint();
    if (FView.size() != kViewSize)
        Fail("the view could not be made 1920 x 1080");
}

void TShownPicture::Settle() {
    FView.WaitUntilQuiet(kQuiet);
}
