#pragma once
/// @file
/// A panel: a framed area that holds other controls.

#include "classlib/Controls.h"
#include "classlib/Export.h"

#include <string>

namespace classlib {

/// How a panel's bevel is cut.
enum class TBevelCut {
    bvNone,    ///< No bevel.
    bvLowered, ///< The area looks pressed in.
    bvRaised,  ///< The area looks raised.
    bvSpace    ///< Empty space of the bevel's width.
};
/// Whether a panel has a line around it.
enum class TBorderStyle {
    bsNone,  ///< No line.
    bsSingle ///< A one-pixel line.
};

/// Draws its outer bevel, then its inner bevel inside it, each BevelWidth pixels wide, and its
/// caption centred; its background is its parent's.
class PELORIN_CLASSLIB_EXPORT TPanel : public TWinControl {
public:
    /// A raised panel without a caption, owned by owner.
    explicit TPanel(TComponent* owner);

    /// The class information of TPanel.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// The text drawn in the middle. Default empty.
    const std::string& Caption() const { return FCaption; }
    /// Sets Caption and repaints.
    void SetCaption(const std::string& value);
    /// The outer bevel. Default bvRaised.
    TBevelCut BevelOuter() const { return FBevelOuter; }
    /// Sets BevelOuter and repaints.
    void SetBevelOuter(TBevelCut value);
    /// The inner bevel. Default bvNone.
    TBevelCut BevelInner() const { return FBevelInner; }
    /// Sets BevelInner and repaints.
    void SetBevelInner(TBevelCut value);
    /// Each bevel's width in pixels. Default 1.
    int BevelWidth() const { return FBevelWidth; }
    /// Sets BevelWidth and repaints; raises Exception for a width below 1.
    void SetBevelWidth(int value);
    /// bsSingle adds a one-pixel line around the bevels. Default bsNone.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    /// Sets BorderStyle and repaints.
    void SetBorderStyle(TBorderStyle value);

protected:
    /// Draws the bevels and the caption.
    void paintEvent(QPaintEvent* event) override;

private:
    std::string FCaption;
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    TBevelCut FBevelInner = TBevelCut::bvNone;
    int FBevelWidth = 1;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
};

} // namespace classlib

/// The identifiers of TBevelCut that form files use.
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TBevelCut> {
    /// The type's name and its identifiers, indexed by ordinal.
    static const TEnumInfo& Info();
};
/// The identifiers of TBorderStyle that form files use.
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TBorderStyle> {
    /// The type's name and its identifiers, indexed by ordinal.
    static const TEnumInfo& Info();
};
