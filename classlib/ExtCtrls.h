#pragma once
// A panel: a framed area that holds other controls.

#include "classlib/Controls.h"
#include "classlib/Export.h"

#include <string>

namespace classlib {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBorderStyle { bsNone, bsSingle };

// Draws its outer bevel, then its inner bevel inside it, each BevelWidth pixels wide, and its
// caption centred; its background is its parent's.
class PELORIN_CLASSLIB_EXPORT TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    // Default empty.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    // Default bvRaised.
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    // Default bvNone.
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    // Default 1.
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    // bsSingle adds a one-pixel line around the bevels. Default bsNone.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string FCaption;
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    TBevelCut FBevelInner = TBevelCut::bvNone;
    int FBevelWidth = 1;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
};

} // namespace classlib

template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TBevelCut> {
    static const TEnumInfo& Info();
};
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TBorderStyle> {
    static const TEnumInfo& Info();
};
