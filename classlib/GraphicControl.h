#pragma once
/// @file
/// A windowless control.

#include "classlib/Controls.h"
#include "classlib/Export.h"
#include "classlib/Graphics.h"

namespace classlib {

/// A windowless control: a Qt widget without a native window and without a background of its
/// own, so its parent's background shows wherever Paint draws nothing.
class PELORIN_CLASSLIB_EXPORT TGraphicControl : public TControl {
public:
    /// A control without a picture of its own, owned by owner.
    explicit TGraphicControl(TComponent* owner);

    /// The class information of TGraphicControl.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// While Paint runs, its handle is a painter on this control with the origin at the control's
    /// top-left corner, clipped to its bounds. Between paints it has no handle but reports this
    /// widget's pixels per inch.
    TCanvas* Canvas() { return &FCanvas; }

protected:
    /// Draws the control, on the UI thread. The base draws nothing.
    virtual void Paint() {}

    /// Runs Paint with Canvas bound to a painter on this control.
    void paintEvent(QPaintEvent* event) override;

private:
    TCanvas FCanvas;
};

} // namespace classlib
