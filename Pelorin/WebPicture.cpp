#include "Pelorin/WebPicture.h"

#include "Pelorin/Download.h"
#include "Pelorin/WebPicturePrivate.h"

#include "classlib/Component.h"
#include "classlib/SysUtils.h"
#include "classlib/TypInfo.h"
#include "imaging/ImageErrors.h"

#include <exception>

using namespace classlib;
using namespace imaging;

namespace {

void RaiseOnChange(TWebPicture& picture) {
    picture.OnChange.RaiseIfAssigned(&picture);
}

// All bytes of the stream from its first, wherever it stands, without copying them twice.
std::vector<std::uint8_t> ReadAll(TStream& stream) {
    TMemoryStream bytes;
    bytes.LoadFromStream(stream);
    return bytes.Release();
}

// Decodes with the picture service, whose failures go on as the framework's with their texts.
std::shared_ptr<const TDecodedPicture> Decode(std::span<const std::uint8_t> bytes,
                                              const TDecodeLimits& limits) {
    try {
        return DecodePicture(bytes, limits);
    } catch (const EImageOutOfMemory& e) {
        throw EOutOfMemory(e.what());
    } catch (const EImageError& e) {
        throw Exception(e.what());
    }
}

// An image's pixels as device pixels at that many pixels per inch, by way of the decoded
// picture's size in HIMETRIC (0.01 mm) at 96 pixels per inch. Each step rounds, so this is not
// always MulDiv(pixels, pixelsPerInch, 96).
int DevicePixels(int pixels, std::int32_t pixelsPerInch) {
    const std::int32_t himetric = MulDiv(pixels, 2540, 96);
    return MulDiv(himetric, pixelsPerInch, 2540);
}

const bool kRegistered = (RegisterClass(TWebPicture::StaticClass()), true);

} // namespace

TWebPicturePrivate::TWebPicturePrivate()
    : FDataStream(std::make_unique<TMemoryStream>()), FSettings(DefaultPictureSettings()) {}

void TWebPicturePrivate::InstallDecoded(TWebPicture& picture, std::vector<std::uint8_t>&& bytes,
                                        std::shared_ptr<const TDecodedPicture> decoded,
                                        TPictureOrigin origin) {
    picture.InstallDecoded(std::move(bytes), std::move(decoded), std::move(origin));
}

bool TWebPicturePrivate::ConfirmUnchanged(TWebPicture& picture, const std::string& url,
                                          const net::TValidators& sent,
                                          const net::TValidators& received) {
    return picture.ConfirmUnchanged(url, sent, received);
}

void TWebPicturePrivate::InstallKept(TWebPicture& picture, std::vector<std::uint8_t>&& bytes,
                                     std::shared_ptr<const TDecodedPicture> decoded,
                                     TPictureOrigin origin) {
    picture.d->FLocation = origin.Url;
    picture.InstallDecoded(std::move(bytes), std::move(decoded), std::move(origin));
}

void TWebPicturePrivate::CancelDownload(TWebPicture& picture) {
    picture.CancelDownload();
}

void TWebPicturePrivate::WatchArrival(TWebPicture& picture, bool watch) {
    picture.d->FArrivalWatchers += watch ? 1 : -1;
}

std::shared_ptr<const imaging::TArrivingPicture>
TWebPicturePrivate::Arriving(const TWebPicture& picture) {
    const auto& download = picture.d->FDownload;
    return download ? download->Arriving() : nullptr;
}

QSize TWebPicturePrivate::DeviceSize(const TWebPicture& picture, QSize pixels) {
    return {DevicePixels(pixels.width(), picture.FLogPixX),
            DevicePixels(pixels.height(), picture.FLogPixY)};
}

TWebPicture::TWebPicture() : d(std::make_unique<TWebPicturePrivate>()) {
    static_cast<void>(kRegistered);
}

TWebPicture::~TWebPicture() {
    if (d->FDownload)
        d->FDownload->Kill();
}

const TClassInfo& TWebPicture::StaticClass() {
    static const TClassInfo info{
        "TWebPicture",
        &TGraphic::StaticClass(),
        {
            // No default: a form always stores it.
            MakeProp<TWebPicture, bool>("Stretch", &TWebPicture::Stretch, &TWebPicture::SetStretch),
            MakeEventProp<TWebPicture>("OnDownLoadError", &TWebPicture::OnDownLoadError),
            MakeEventProp<TWebPicture>("OnDownLoadComplete", &TWebPicture::OnDownLoadComplete),
            MakeEventProp<TWebPicture>("OnDownLoadCancel", &TWebPicture::OnDownLoadCancel),
            MakeEventProp<TWebPicture>("OnDownLoadProgress", &TWebPicture::OnDownLoadProgress),
        },
        {}};
    return info;
}

bool TWebPicture::Stretch() const {
    return d->FStretch;
}

void TWebPicture::SetStretch(bool value) {
    d->FStretch = value;
}

TPictureSettings TWebPicture::Settings() const {
    std::lock_guard lock(d->FLock);
    return d->FSettings;
}

void TWebPicture::SetSettings(const TPictureSettings& value) {
    std::lock_guard lock(d->FLock);
    d->FSettings = value;
}

TPictureOrigin TWebPicture::Origin() const {
    std::lock_guard lock(d->FLock);
    return d->FOrigin;
}

void TWebPicture::Hold(std::vector<std::uint8_t>&& bytes,
                       std::shared_ptr<const TDecodedPicture> decoded, bool replacePicture,
                       TPictureOrigin origin) {
    std::lock_guard lock(d->FLock);
    d->FDataStream->Adopt(std::move(bytes));
    d->FIsEmpty = false;
    if (replacePicture)
        d->FIPicture = std::move(decoded);
    d->FOrigin = std::move(origin);
}

void TWebPicture::LoadBytes(std::vector<std::uint8_t>&& bytes) {
    std::shared_ptr<const TDecodedPicture> decoded;
    std::exception_ptr failure;
    bool keepPrevious = false;
    try {
        decoded = Decode(bytes, Settings().Decode);
    } catch (const EOutOfMemory&) {
        // When memory runs out the bytes may well be fine, so the picture drawn so far stays.
        failure = std::current_exception();
        keepPrevious = true;
    } catch (const Exception&) {
        failure = std::current_exception();
    }
    Hold(std::move(bytes), std::move(decoded), !keepPrevious);
    if (failure)
        std::rethrow_exception(failure);
}

void TWebPicture::InstallDecoded(std::vector<std::uint8_t>&& bytes,
                                 std::shared_ptr<const TDecodedPicture> decoded,
                                 TPictureOrigin origin) {
    Hold(std::move(bytes), std::move(decoded), true, std::move(origin));
    RaiseOnChange(*this);
}

bool TWebPicture::ConfirmUnchanged(const std::string& url, const net::TValidators& sent,
                                   const net::TValidators& received) {
    std::lock_guard lock(d->FLock);
    if (d->FOrigin.Url != url || d->FOrigin.Validators != sent)
        return false;
    // A 304 need not repeat every validator: what it leaves out stays as it was.
    net::TValidators validators = d->FOrigin.Validators;
    if (!received.ETag.empty())
        validators.ETag = received.ETag;
    if (!received.LastModified.empty())
        validators.LastModified = received.LastModified;
    d->FOrigin = TPictureOrigin::Of(url, std::move(validators));
    return true;
}

std::shared_ptr<const TDecodedPicture> TWebPicture::DecodedPicture() const {
    std::lock_guard lock(d->FLock);
    return d->FIsEmpty ? nullptr : d->FIPicture;
}

const std::string& TWebPicturePrivate::Location(const TWebPicture& picture) {
    return picture.d->FLocation;
}

TWebPicturePrivate::THeld TWebPicturePrivate::Held(const TWebPicture& picture) {
    const TWebPicturePrivate& d = *picture.d;
    std::lock_guard lock(d.FLock);
    const auto bytes = d.FDataStream->Bytes();
    return {{bytes.begin(), bytes.end()}, d.FIPicture};
}

void TWebPicture::LoadPicture() {
    // The held bytes are decoded where they are, so they must not move meanwhile.
    std::lock_guard lock(d->FLock);
    try {
        d->FIPicture = Decode(d->FDataStream->Bytes(), d->FSettings.Decode);
    } catch (const EOutOfMemory&) {
        throw; // the picture drawn so far stays
    } catch (const Exception&) {
        d->FIPicture.reset();
        throw;
    }
}

void TWebPicture::Assign(TPersistent* source) {
    {
        std::lock_guard lock(d->FLock);
        d->FIsEmpty = true;
        d->FIPicture.reset();
        d->FOrigin = {};
        if (!source)
            d->FDataStream->Clear();
    }
    if (source == this) {
        {
            std::lock_guard lock(d->FLock);
            d->FIsEmpty = false;
        }
        LoadPicture();
        RaiseOnChange(*this);
    } else if (source && source->InheritsFrom(StaticClass())) {
        auto& other = static_cast<TWebPicture&>(*source);
        std::vector<std::uint8_t> bytes;
        {
            std::lock_guard lock(other.d->FLock);
            const auto held = other.d->FDataStream->Bytes();
            bytes.assign(held.begin(), held.end());
        }
        LoadBytes(std::move(bytes));
        RaiseOnChange(*this);
    }
    // Any other class: the picture stays empty, its bytes as they were.
}

void TWebPicture::LoadFromStream(TStream* stream) {
    if (!stream)
        return;
    LoadBytes(ReadAll(*stream));
    RaiseOnChange(*this);
}

void TWebPicture::ReadData(TStream* stream) {
    if (!stream)
        return;
    LoadBytes(ReadAll(*stream));
}

void TWebPicture::LoadFromFile(const std::string& fileName) {
    try {
        TMemoryStream file;
        file.LoadFromFile(fileName);
        LoadBytes(file.Release());
        RaiseOnChange(*this);
    } catch (...) {
        // A file location reports its failure only through Empty.
        std::lock_guard lock(d->FLock);
        d->FIsEmpty = true;
        d->FOrigin = {};
    }
}

void TWebPicture::LoadFromResourceName(const TResourceModule& module, const std::string& name) {
    if (!module.FindResource(name))
        return;
    TResourceStream resource(module, name);
    LoadFromStream(&resource);
}

void TWebPicture::SaveToStream(TStream* stream) {
    if (!stream)
        return;
    std::lock_guard lock(d->FLock);
    const auto bytes = d->FDataStream->Bytes();
    stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TWebPicture::WriteData(TStream* stream) {
    TWebPicture::SaveToStream(stream);
}

void TWebPicture::LoadFromClipboardFormat(TClipboardFormat, TClipboardHandle, TPaletteHandle) {}

void TWebPicture::SaveToClipboardFormat(TClipboardFormat&, TClipboardHandle&, TPaletteHandle&) {}

void TWebPicture::SetHeight(int) {}

void TWebPicture::SetWidth(int) {}

bool TWebPicture::GetEmpty() const {
    std::lock_guard lock(d->FLock);
    return d->FIsEmpty;
}

int TWebPicture::GetWidth() const {
    std::lock_guard lock(d->FLock);
    return d->FIPicture ? DevicePixels(d->FIPicture->Size().width(), FLogPixX) : 0;
}

int TWebPicture::GetHeight() const {
    std::lock_guard lock(d->FLock);
    return d->FIPicture ? DevicePixels(d->FIPicture->Size().height(), FLogPixY) : 0;
}

void TWebPicture::Draw(TCanvas& canvas, const TRect& rect) {
    if (!canvas.Handle())
        return;
    const auto picture = DecodedPicture();
    if (!picture)
        return;
    // Rendering runs outside the lock: the decoded picture is immutable and shared.
    picture->Render(*canvas.Handle(), QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
                    QRect(QPoint(), picture->Size()));
}
