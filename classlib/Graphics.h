#pragma once
/// @file
/// Graphics: points and rectangles, the abstract graphic with its draw, load and save protocol,
/// and the canvas that graphics draw on (a QPainter).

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

/// A point in pixels.
struct TPoint {
    int X = 0; ///< Pixels to the right of the origin.
    int Y = 0; ///< Pixels below the origin.
    /// Equal when both coordinates are.
    bool operator==(const TPoint&) const = default;
};

/// A rectangle in pixels: Left and Top inside it, Right and Bottom just outside.
struct TRect {
    int Left = 0;   ///< The first column.
    int Top = 0;    ///< The first row.
    int Right = 0;  ///< The column after the last.
    int Bottom = 0; ///< The row after the last.
    /// Right - Left.
    int Width() const { return Right - Left; }
    /// Bottom - Top.
    int Height() const { return Bottom - Top; }
    /// Equal when all four sides are.
    bool operator==(const TRect&) const = default;
};

/// A drawing surface. Its handle is the QPainter that is active on the device (the control's
/// parent while a control paints, or an image in tests). It does not own the painter.
class PELORIN_CLASSLIB_EXPORT TCanvas : public TPersistent {
public:
    /// A canvas that draws with the painter (not owned); null for none yet.
    explicit TCanvas(QPainter* painter = nullptr) : FPainter(painter) {}
    /// The class information of TCanvas.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// The painter that draws, or null between paints.
    QPainter* Handle() const { return FPainter; }
    /// Binds a painter (not owned), or null to unbind it.
    void SetHandle(QPainter* painter) { FPainter = painter; }
    /// The device whose resolution the canvas reports while no painter is bound (a control's
    /// widget between paints). Not owned.
    void SetDevice(const QPaintDevice* device) { FDevice = device; }

    /// Draws a present, non-empty graphic at its own size with its top-left corner at (x, y).
    void Draw(int x, int y, TGraphic* graphic);
    /// Lets a present, non-empty graphic draw itself into the rectangle.
    void StretchDraw(const TRect& rect, TGraphic* graphic);

    /// The device's pixels per logical inch across: the painter's device, else the device set
    /// with SetDevice, else 96.
    int PixelsPerInchX() const;
    /// The device's pixels per logical inch down, found as PixelsPerInchX's.
    int PixelsPerInchY() const;

private:
    const QPaintDevice* Device() const;

    QPainter* FPainter;
    const QPaintDevice* FDevice = nullptr;
};

/// A clipboard format's number.
using TClipboardFormat = std::uint16_t;
/// A handle of clipboard data.
using TClipboardHandle = std::uintptr_t;
/// A handle of a colour palette; 0 for none.
using TPaletteHandle = std::uintptr_t;

/// The abstract graphic. Descendants hold an image and draw it into a rectangle; the base stores
/// it in form files as the binary property "Data".
class PELORIN_CLASSLIB_EXPORT TGraphic : public TPersistent {
public:
    /// The class information of TGraphic.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// Raised by descendants when the image changes (on the thread that changed it).
    TNotifyEvent OnChange;

    /// Whether the graphic holds no image.
    bool Empty() const { return GetEmpty(); }
    /// The image's width as the descendant measures it.
    int Width() const { return GetWidth(); }
    /// The image's height as the descendant measures it.
    int Height() const { return GetHeight(); }
    /// Sets the height, as far as the descendant allows.
    virtual void SetHeight(int value) = 0;
    /// Sets the width, as far as the descendant allows.
    virtual void SetWidth(int value) = 0;
    /// Set by Changed; cleared only by its user.
    bool Modified() const { return FModified; }
    /// Sets Modified.
    void SetModified(bool value) { FModified = value; }
    /// Whether the graphic is drawn with a transparent part. Default False.
    bool Transparent() const { return GetTransparent(); }
    /// Sets Transparent.
    virtual void SetTransparent(bool value) { FTransparent = value; }
    /// The graphic's colour palette; 0 for none, the base's value.
    TPaletteHandle Palette() const { return GetPalette(); }
    /// Sets the palette; the base keeps none.
    virtual void SetPalette(TPaletteHandle) {}

    /// Reads the image from the stream's position. A null stream is no error: the call does
    /// nothing.
    virtual void LoadFromStream(TStream* stream) = 0;
    /// Writes the image at the stream's position. A null stream is no error: the call does
    /// nothing.
    virtual void SaveToStream(TStream* stream) = 0;
    /// Reads the whole file through LoadFromStream.
    virtual void LoadFromFile(const std::string& fileName);
    /// Creates the file, replacing any existing one, and writes it through SaveToStream.
    virtual void SaveToFile(const std::string& fileName);
    /// Reads the image from clipboard data, for descendants that support a format.
    virtual void LoadFromClipboardFormat(TClipboardFormat format, TClipboardHandle data,
                                         TPaletteHandle palette) = 0;
    /// Writes the image as clipboard data, for descendants that support a format.
    virtual void SaveToClipboardFormat(TClipboardFormat& format, TClipboardHandle& data,
                                       TPaletteHandle& palette) = 0;

    /// Two empty graphics are equal, an empty and a non-empty one differ, and a null graphic
    /// equals none; otherwise equal when of the same class with the same WriteData bytes.
    virtual bool Equals(TGraphic* graphic);

protected:
    friend class TCanvas;

    /// Sets Modified and raises OnChange.
    virtual void Changed(TObject* sender);
    /// Draws the image into the rectangle of the canvas; TCanvas::Draw and StretchDraw call it
    /// for a graphic that is not empty.
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    /// What Empty returns.
    virtual bool GetEmpty() const = 0;
    /// What Height returns.
    virtual int GetHeight() const = 0;
    /// What Width returns.
    virtual int GetWidth() const = 0;
    /// What Palette returns. The base: 0.
    virtual TPaletteHandle GetPalette() const { return 0; }
    /// What Transparent returns. The base: the value SetTransparent kept.
    virtual bool GetTransparent() const { return FTransparent; }

    /// Defines the binary property "Data" (ReadData, WriteData), written when the graphic is not
    /// empty and differs from the ancestor's.
    void DefineProperties(TFiler& filer) override;
    /// Reads "Data": by default through LoadFromStream.
    virtual void ReadData(TStream* stream);
    /// Writes "Data": by default through SaveToStream.
    virtual void WriteData(TStream* stream);

private:
    bool FModified = false;
    bool FTransparent = false;
};

} // namespace classlib
