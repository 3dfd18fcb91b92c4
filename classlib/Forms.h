#pragma once
/// @file
/// Forms: top-level windows read from a stored layout.

#include "classlib/Colors.h"
#include "classlib/Controls.h"
#include "classlib/Export.h"
#include "classlib/Font.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace classlib {

/// The frame of a form's window.
enum class TFormBorderStyle {
    bsNone,       ///< No frame; the size is fixed.
    bsSingle,     ///< A frame; the size is fixed.
    bsSizeable,   ///< A frame the user can resize.
    bsDialog,     ///< A dialog's frame; the size is fixed.
    bsToolWindow, ///< A tool window's frame; the size is fixed.
    bsSizeToolWin ///< A tool window's frame the user can resize.
};
/// Where a form's window goes when it is first shown.
enum class TPosition {
    poDesigned,        ///< At Left and Top, at its own size.
    poDefault,         ///< Where the window system puts it.
    poDefaultPosOnly,  ///< Where the window system puts it, at its own size.
    poDefaultSizeOnly, ///< At Left and Top.
    poScreenCenter,    ///< Centred on the screen.
    poDesktopCenter,   ///< Centred on the screen.
    poMainFormCenter,  ///< Centred on the screen.
    poOwnerFormCenter  ///< Centred on the screen.
};

/// A top-level window. Its size is its client area's; Left and Top place its frame. The controls
/// read from its layout are owned by it. Hidden until shown.
///
/// A form is destroyed by its owner or by Free, which destroy its components first, while the
/// derived form is still whole: a handler of the form that a component's worker is running
/// finishes before any of the form goes.
class PELORIN_CLASSLIB_EXPORT TForm : public TWinControl {
public:
    /// A hidden, empty form owned by owner (usually the application).
    explicit TForm(TComponent* owner);

    /// The class information of TForm.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// The window title. Default empty.
    const std::string& Caption() const { return FCaption; }
    /// Sets Caption.
    void SetCaption(const std::string& value);
    /// bsSingle, bsDialog, bsToolWindow and bsNone fix the size so the user cannot resize it.
    /// Default bsSizeable.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    /// Sets BorderStyle.
    void SetBorderStyle(TFormBorderStyle value);
    /// Where the window goes when first shown: the centring positions centre it on the screen;
    /// poDesigned and poDefaultSizeOnly keep Left and Top; poDefault and poDefaultPosOnly leave
    /// it to the window system. Default poDesigned.
    TPosition Position() const { return FPosition; }
    /// Sets Position; it takes effect when the form is first shown.
    void SetPosition(TPosition value) { FPosition = value; }
    /// The width of the client area, which is the form's Width.
    int ClientWidth() const { return Width(); }
    /// The height of the client area, which is the form's Height.
    int ClientHeight() const { return Height(); }
    /// Sets ClientWidth.
    void SetClientWidth(int value) { SetWidth(value); }
    /// Sets ClientHeight.
    void SetClientHeight(int value) { SetHeight(value); }
    /// Places and sizes the window; a fixed size follows the new one.
    void SetBounds(int left, int top, int width, int height) override;

    /// The font of the window and of every control in it. Writing copies.
    TFont* Font() { return &FFont; }
    /// Copies the font into Font.
    void SetFont(TFont* value) { FFont.Assign(value); }
    /// The background. Default clBtnFace.
    TColor Color() const { return FColor; }
    /// Sets Color.
    void SetColor(TColor value);
    /// The screen's pixels per inch the layout was designed at; stored, not used for scaling.
    int PixelsPerInch;
    /// The height of a line of text in the font the layout was designed with; stored only.
    int TextHeight;

    /// Raised once by AfterConstruction, on the UI thread.
    TNotifyEvent OnCreate;
    /// Raises OnCreate. Application.CreateForm calls it once the constructor has finished; code
    /// that constructs a form itself calls it then too.
    void AfterConstruction();

    /// Shows the form once its layout is read, when the layout says it is visible.
    void Loaded() override;

protected:
    /// Reads this form's stored layout (a text form file in a Qt resource such as
    /// ":/forms/Main.form") into it, then fills the published fields. A derived constructor calls
    /// it last, once its methods and fields are published. Raises Exception when the resource is
    /// missing, the text is malformed, or a field's component is missing or of another class.
    void ReadLayout(const std::string& resource);
    /// A field that ReadLayout points at the component of that name.
    template <class T> void PublishField(const std::string& name, T*& field) {
        FFields.emplace_back(name, [&field, name](TComponent* component) {
            auto* typed = dynamic_cast<T*>(component);
            if (!typed)
                throw Exception("Component " + name + " is not of the field's class");
            field = typed;
        });
    }

    /// Destroys the form's components while the derived form is still whole.
    void BeforeDestruction() override;
    /// A form keeps its size to itself: its client size is stored instead.
    bool IsSizeStored() const override { return false; }
    /// A form keeps its visibility to itself.
    bool IsVisibleStored() const override { return false; }
    /// Places the window as Position says the first time it is shown.
    void setVisible(bool visible) override;

private:
    void ApplyBorderStyle();
    void ApplyFont();
    void PlaceOnScreen();
    bool IsFixedSize() const;

    std::string FCaption;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TPosition FPosition = TPosition::poDesigned;
    TFont FFont;
    TColor FColor = clBtnFace;
    bool FCreated = false;
    bool FPlaced = false;
    std::vector<std::pair<std::string, std::function<void(TComponent*)>>> FFields;
};

} // namespace classlib

/// The identifiers of TFormBorderStyle that form files use.
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TFormBorderStyle> {
    /// The type's name and its identifiers, indexed by ordinal.
    static const TEnumInfo& Info();
};
/// The identifiers of TPosition that form files use.
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TPosition> {
    /// The type's name and its identifiers, indexed by ordinal.
    static const TEnumInfo& Info();
};
