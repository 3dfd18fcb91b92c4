#pragma once
// Graphics: points and rectangles, the abstract graphic with its draw, load and save protocol,
// and the canvas that graphics draw on (a QPainter).

#include "classlib/Events.h"
#include "classlib/Export.h"
#include "classlib/Persistent.h"

#include <cstdint>
#include <string>

class QPaintDevice;
class QPainter;

namespace classlib {

class TStream;
class TGraphic;

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// A drawing surface. Its handle is the QPainter that is active on the device (the control's
// parent while a control paints, or an image in tests). It does not own the painter.
class PELORIN_CLASSLIB_EXPORT TCanvas : public TPersistent {
public:
    explicit TCanvas(QPainter* painter = nullptr) : FPainter(painter) {}
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    QPainter* Handle() const { return FPainter; }
    void SetHandle(QPainter* painter) { FPainter = painter; }
    // The device whose resolution the canvas reports while no painter is bound (a control's
    // widget between paints). Not owned.
    void SetDevice(const QPaintDevice* device) { FDevice = device; }

    // Draws a present, non-empty graphic at its own size with its top-left corner at (x, y).
    void Draw(int x, int y, TGraphic* graphic);
    // Lets a present, non-empty graphic draw itself into the rectangle.
    void StretchDraw(const TRect& rect, TGraphic* graphic);

    // The device's pixels per logical inch across and down: the painter's device, else the
    // device set with SetDevice, else 96.
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

private:
    const QPaintDevice* Device() const;

    QPainter* FPainter;
    const QPaintDevice* FDevice = nullptr;
};

using TClipboardFormat = std::uint16_t;
using TClipboardHandle = std::uintptr_t;
using TPaletteHandle = std::uintptr_t;

// The abstract graphic. Descendants hold an image and draw it into a rectangle; the base stores
// it in form files as the binary property "Data".
class PELORIN_CLASSLIB_EXPORT TGraphic : public TPersistent {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    // Raised by descendants when the image changes (on the thread that changed it).
    TNotifyEvent OnChange;

    bool Empty() const { return GetEmpty(); }
    int Width() const { return GetWidth(); }
    int Height() const { return GetHeight(); }
    virtual void SetHeight(int value) = 0;
    virtual void SetWidth(int value) = 0;
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    bool Transparent() const { return GetTransparent(); }
    virtual void SetTransparent(bool value) { FTransparent = value; }
    TPaletteHandle Palette() const { return GetPalette(); }
    virtual void SetPalette(TPaletteHandle) {}

    // A null stream is no error: the call does nothing.
    virtual void LoadFromStream(TStream* stream) = 0;
    virtual void SaveToStream(TStream* stream) = 0;
    // Reads the whole file through LoadFromStream.
    virtual void LoadFromFile(const std::string& fileName);
    // Creates the file, replacing any existing one, and writes it through SaveToStream.
    virtual void SaveToFile(const std::string& fileName);
    virtual void LoadFromClipboardFormat(TClipboardFormat format, TClipboardHandle data,
                                         TPaletteHandle palette) = 0;
    virtual void SaveToClipboardFormat(TClipboardFormat& format, TClipboardHandle& data,
                                       TPaletteHandle& palette) = 0;

    // Two empty graphics are equal, an empty and a non-empty one differ; otherwise equal when of
    // the same class with the same WriteData bytes.
    virtual bool Equals(TGraphic* graphic);

protected:
    friend class TCanvas;

    // Sets Modified and raises OnChange.
    virtual void Changed(TObject* sender);
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    virtual bool GetEmpty() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetWidth() const = 0;
    virtual TPaletteHandle GetPalette() const { return 0; }
    virtual bool GetTransparent() const { return FTransparent; }

    // The binary property "Data": by default the SaveToStream and LoadFromStream bytes.
    void DefineProperties(TFiler& filer) override;
    virtual void ReadData(TStream* stream);
    virtual void WriteData(TStream* stream);

private:
    bool FModified = false;
    bool FTransparent = false;
};

} // namespace classlib
