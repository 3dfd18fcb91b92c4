#include "classlib/Graphics.h"

#include "classlib/Streams.h"
#include "classlib/TypInfo.h"

#include <QPaintDevice>
#include <QPainter>

namespace classlib {

const TClassInfo& TCanvas::StaticClass() {
    static const TClassInfo info{"TCanvas", &TPersistent::StaticClass(), {}, {}};
    return info;
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (!graphic || graphic->Empty())
        return;
    graphic->Draw(*this, TRect{x, y, x + graphic->Width(), y + graphic->Height()});
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    if (!graphic || graphic->Empty())
        return;
    graphic->Draw(*this, rect);
}

const QPaintDevice* TCanvas::Device() const {
    return FPainter && FPainter->device() ? FPainter->device() : FDevice;
}

int TCanvas::PixelsPerInchX() const {
    return Device() ? Device()->logicalDpiX() : 96;
}

int TCanvas::PixelsPerInchY() const {
    return Device() ? Device()->logicalDpiY() : 96;
}

const TClassInfo& TGraphic::StaticClass() {
    static const TClassInfo info{"TGraphic", &TPersistent::StaticClass(), {}, {}};
    return info;
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileMode::OpenRead);
    LoadFromStream(&file);
}

void TGraphic::SaveToFile(const std::string& fileName) {
    TFileStream file(fileName, TFileMode::Create);
    SaveToStream(&file);
}

bool TGraphic::Equals(TGraphic* graphic) {
    if (!graphic)
        return false;
    if (Empty() || graphic->Empty())
        return Empty() && graphic->Empty();
    if (&ClassType() != &graphic->ClassType())
        return false;
    TMemoryStream mine;
    TMemoryStream theirs;
    WriteData(&mine);
    graphic->WriteData(&theirs);
    return std::equal(mine.Bytes().begin(), mine.Bytes().end(), theirs.Bytes().begin(),
                      theirs.Bytes().end());
}

void TGraphic::Changed(TObject*) {
    FModified = true;
    OnChange.RaiseIfAssigned(this);
}

void TGraphic::DefineProperties(TFiler& filer) {
    bool store = !Empty();
    if (TPersistent* ancestor = filer.Ancestor()) {
        auto* graphic = ancestor->InheritsFrom(TGraphic::StaticClass())
                            ? static_cast<TGraphic*>(ancestor)
                            : nullptr;
        store = !graphic || !Equals(graphic);
    }
    filer.DefineBinaryProperty(
        "Data", [this](TStream& stream) { ReadData(&stream); },
        [this](TStream& stream) { WriteData(&stream); }, store);
}

void TGraphic::ReadData(TStream* stream) {
    LoadFromStream(stream);
}

void TGraphic::WriteData(TStream* stream) {
    SaveToStream(stream);
}

} // namespace classlib
