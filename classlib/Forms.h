#pragma once
// Forms: top-level windows read from a stored layout.

#include "classlib/Colors.h"
#include "classlib/Controls.h"
#include "classlib/Export.h"
#include "classlib/Font.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace classlib {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

// A top-level window. Its size is its client area's; Left and Top place its frame. The controls
// read from its layout are owned by it. Hidden until shown.
//
// A form is destroyed by its owner or by Free, which destroy its components first, while the
// derived form is still whole: a handler of the form that a component's worker is running
// finishes before any of the form goes.
class PELORIN_CLASSLIB_EXPORT TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    // The window title. Default empty.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    // bsSingle, bsDialog, bsToolWindow and bsNone fix the size so the user cannot resize it.
    // Default bsSizeable.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    // Where the window goes when first shown: the centring positions centre it on the screen;
    // poDesigned keeps Left and Top; the other positions leave it to the window system.
    // Default poDesigned.
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientWidth(int value) { SetWidth(value); }
    void SetClientHeight(int value) { SetHeight(value); }
    void SetBounds(int left, int top, int width, int height) override;

    // The font of the window and of every control in it. Writing copies.
    TFont* Font() { return &FFont; }
    void SetFont(TFont* value) { FFont.Assign(value); }
    // The background. Default clBtnFace.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // What the layout was designed at; stored, not used for scaling.
    int PixelsPerInch;
    int TextHeight;

    // Raised once by AfterConstruction, on the UI thread.
    TNotifyEvent OnCreate;
    // Raises OnCreate. Application.CreateForm calls it once the constructor has finished; code
    // that constructs a form itself calls it then too.
    void AfterConstruction();

    void Loaded() override;

protected:
    // Reads this form's stored layout (a text form file in a Qt resource such as
    // ":/forms/Main.form") into it, then fills the published fields. A derived constructor calls
    // it last, once its methods and fields are published. Raises Exception when the resource is
    // missing, the text is malformed, or a field's component is missing or of another class.
    void ReadLayout(const std::string& resource);
    // A field that ReadLayout points at the component of that name.
    template <class T> void PublishField(const std::string& name, T*& field) {
        FFields.emplace_back(name, [&field, name](TComponent* component) {
            auto* typed = dynamic_cast<T*>(component);
            if (!typed)
                throw Exception("Component " + name + " is not of the field's class");
            field = typed;
        });
    }

    void BeforeDestruction() override;
    bool IsSizeStored() const override { return false; }
    bool IsVisibleStored() const override { return false; }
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

template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TFormBorderStyle> {
    static const TEnumInfo& Info();
};
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TPosition> {
    static const TEnumInfo& Info();
};
