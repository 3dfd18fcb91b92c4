#pragma once
// TPelorin: a windowless image control that owns one TWebPicture and paints it in one of seven
// placements. It is an ordinary QWidget too, usable in any Qt application:
//
//   auto* image = new TPelorin(nullptr);
//   image->setParent(window);
//   image->SetPicturePosition(TPicturePosition::bpCenter);
//   image->WebPicture()->SetURL("FILE:///tmp/map.jpg");

#include "Pelorin/DownloadEvents.h"
#include "Pelorin/PicturePosition.h"
#include "Pelorin/WebPicture.h"

#include "classlib/GraphicControl.h"

#include <cstdint>
#include <string>

class TPelorin : public classlib::TGraphicControl {
public:
    // A new control is 100 x 100 pixels, places its picture at the top left and owns an empty
    // picture whose change and download events it handles itself.
    explicit TPelorin(classlib::TComponent* owner);
    // Frees the picture first (which cancels and detaches its running download).
    ~TPelorin() override;

    static const classlib::TClassInfo& StaticClass();
    const classlib::TClassInfo& ClassType() const override { return StaticClass(); }

    // The owned picture itself; owned by the control for its whole life. Writing copies the
    // given picture's image into it (null empties it); the caller keeps what it passed.
    TWebPicture* WebPicture() const { return FWebPicture; }
    void SetWebPicture(TWebPicture* value);

    // Default bpTopLeft.
    TPicturePosition PicturePosition() const { return FPicturePosition; }
    void SetPicturePosition(TPicturePosition value);

    // The picture's download events, raised again with this control as Sender, on the thread
    // the picture raises them on (the download's worker thread). Assign them on the UI thread
    // while no download runs (FThreadBusy False): the worker reads them without a lock.
    TDownloadErrorEvent OnDownLoadError;
    TDownloadCompleteEvent OnDownLoadComplete;
    TDownloadCancelEvent OnDownLoadCancel;
    TDownloadProgressEvent OnDownLoadProgress;

protected:
    // After a form has been read: the picture adopts this control's pixels per inch.
    void Loaded() override;
    void Paint() override;

private:
    void PictureChanged(classlib::TObject* Sender);
    void PictureDownLoadError(classlib::TObject* Sender, const std::string& err);
    void PictureDownLoadCancel(classlib::TObject* Sender, bool& Cancel);
    void PictureDownLoadProgress(classlib::TObject* Sender, std::uint32_t dwSize,
                                 std::uint32_t dwTotSize);
    void PictureDownLoadComplete(classlib::TObject* Sender);

    TWebPicture* FWebPicture;
    TPicturePosition FPicturePosition = TPicturePosition::bpTopLeft;
};
