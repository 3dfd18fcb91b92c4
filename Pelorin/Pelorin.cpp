#include "Pelorin/Pelorin.h"

#include "Pelorin/Placement.h"

#include "classlib/TypInfo.h"

using classlib::TObject;

TPelorin::TPelorin(classlib::TComponent* owner) : TGraphicControl(owner) {
    FWebPicture = new TWebPicture;
    FWebPicture->OnChange = classlib::TNotifyEvent(this, &TPelorin::PictureChanged);
    SetWidth(100);
    SetHeight(100);
    FWebPicture->OnDownLoadError = TDownloadErrorEvent(this, &TPelorin::PictureDownLoadError);
    FWebPicture->OnDownLoadCancel = TDownloadCancelEvent(this, &TPelorin::PictureDownLoadCancel);
    FWebPicture->OnDownLoadProgress =
        TDownloadProgressEvent(this, &TPelorin::PictureDownLoadProgress);
    FWebPicture->OnDownLoadComplete =
        TDownloadCompleteEvent(this, &TPelorin::PictureDownLoadComplete);
}

TPelorin::~TPelorin() {
    delete FWebPicture;
}

const classlib::TClassInfo& TPelorin::StaticClass() {
    using namespace classlib;
    static const TClassInfo info{
        "TPelorin",
        &TGraphicControl::StaticClass(),
        {
            MakeObjectProp<TPelorin, TWebPicture>("WebPicture", &TPelorin::WebPicture),
            MakeProp<TPelorin, TPicturePosition>("PicturePosition", &TPelorin::PicturePosition,
                                                 &TPelorin::SetPicturePosition),
            MakeEventProp("OnDownLoadError", &TPelorin::OnDownLoadError),
            MakeEventProp("OnDownLoadComplete", &TPelorin::OnDownLoadComplete),
            MakeEventProp("OnDownLoadCancel", &TPelorin::OnDownLoadCancel),
            MakeEventProp("OnDownLoadProgress", &TPelorin::OnDownLoadProgress),
        },
        [](TComponent* owner) -> TComponent* { return new TPelorin(owner); }};
    return info;
}

namespace {
// Form files can name the control as soon as the library is linked in.
const bool registered = (classlib::RegisterClass(TPelorin::StaticClass()), true);
} // namespace

void TPelorin::SetWebPicture(TWebPicture* value) {
    FWebPicture->Assign(value);
    Invalidate();
}

void TPelorin::SetPicturePosition(TPicturePosition value) {
    if (value == FPicturePosition)
        return;
    FPicturePosition = value;
    Invalidate();
}

void TPelorin::Loaded() {
    TGraphicControl::Loaded();
    FWebPicture->FLogPixX = Canvas()->PixelsPerInchX();
    FWebPicture->FLogPixY = Canvas()->PixelsPerInchY();
}

void TPelorin::Paint() {
    TGraphicControl::Paint();
    if (!FWebPicture || FWebPicture->Empty())
        return;
    const auto places = PicturePlacement(FPicturePosition, Width(), Height(), FWebPicture->Width(),
                                         FWebPicture->Height());
    for (const classlib::TRect& place : places) {
        if (FPicturePosition == TPicturePosition::bpStretched)
            Canvas()->StretchDraw(place, FWebPicture);
        else
            Canvas()->Draw(place.Left, place.Top, FWebPicture);
    }
}

void TPelorin::PictureChanged(TObject*) {
    Invalidate();
}

void TPelorin::PictureDownLoadError(TObject*, const std::string& err) {
    if (OnDownLoadError.Assigned())
        OnDownLoadError(this, err);
}

void TPelorin::PictureDownLoadCancel(TObject*, bool& Cancel) {
    if (OnDownLoadCancel.Assigned())
        OnDownLoadCancel(this, Cancel);
}

void TPelorin::PictureDownLoadProgress(TObject*, std::uint32_t dwSize, std::uint32_t dwTotSize) {
    if (OnDownLoadProgress.Assigned())
        OnDownLoadProgress(this, dwSize, dwTotSize);
}

void TPelorin::PictureDownLoadComplete(TObject*) {
    if (OnDownLoadComplete.Assigned())
        OnDownLoadComplete(this);
}
