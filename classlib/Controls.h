#pragma once
/// @file
/// Controls: components that are Qt widgets. TControl is any control, TWinControl one that can
/// take the focus and hold other controls.
///
/// A control is an ordinary QWidget, so it can live in any Qt application. Its Owner (a
/// TComponent) destroys it; its Parent (a TWinControl) is the widget it is shown in. Both are
/// usually the same form, but they need not be.
///
/// Threads: controls belong to the UI thread. These, and only these, may be used from any thread:
/// - TControl::Invalidate (off the UI thread it hands the repaint over and returns at once);
/// - TControl::Post, for the control's own code;
/// - the setters of TProgressBar's Min, Max and Position, and of TLabel's Caption.
///
/// Off the UI thread, such a setter's write is carried out on the UI thread (RunOnUiThread) while
/// the writer waits, so writes apply in order and each is complete when the setter returns; a
/// write of the value the property holds returns at once. A write is dropped when the writing
/// TThread is terminated, or the control destroyed, before the UI thread gets to it.

#include "classlib/Component.h"
#include "classlib/ExceptionHandler.h"
#include "classlib/Export.h"
#include "classlib/QueuedCalls.h"
#include "classlib/TypInfo.h"

#include <QWidget>

#include <atomic>
#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace classlib {

class TWinControl;

/// How a control is aligned in its parent. Stored only: every value is treated as alNone.
enum class TAlign {
    alNone,   ///< Placed by Left, Top, Width and Height.
    alTop,    ///< Along the parent's top edge.
    alBottom, ///< Along the parent's bottom edge.
    alLeft,   ///< Along the parent's left edge.
    alRight,  ///< Along the parent's right edge.
    alClient, ///< Filling the parent's free area.
    alCustom  ///< Placed by the parent's own rule.
};
/// Whether dragging a control starts by itself. Stored only.
enum class TDragMode {
    dmManual,   ///< Code starts a drag.
    dmAutomatic ///< A press and move starts a drag.
};
/// Where a drag is over a control, for OnDragOver.
enum class TDragState {
    dsDragEnter, ///< The drag came in.
    dsDragLeave, ///< The drag went out.
    dsDragMove   ///< The drag moved inside.
};
/// The mouse button of a press or release.
enum class TMouseButton {
    mbLeft,  ///< The left (primary) button.
    mbRight, ///< The right button.
    mbMiddle ///< The middle button.
};
/// A key or mouse button held during a mouse event, or a double click.
enum class TShiftStateFlag {
    ssShift,  ///< Shift is held.
    ssAlt,    ///< Alt is held.
    ssCtrl,   ///< Ctrl is held.
    ssLeft,   ///< The left button is down.
    ssRight,  ///< The right button is down.
    ssMiddle, ///< The middle button is down.
    ssDouble  ///< The event is a double click.
};
/// The keys and buttons held during a mouse event.
using TShiftState = std::set<TShiftStateFlag>;

/// Cursor identifiers: 0 is the default, negative values the stock cursors.
using TCursor = int;
/// @name Cursors
/// A stock cursor.
///@{
inline constexpr TCursor crDefault = 0;     ///< The parent's cursor.
inline constexpr TCursor crArrow = -2;      ///< The arrow.
inline constexpr TCursor crCross = -3;      ///< A cross-hair.
inline constexpr TCursor crIBeam = -4;      ///< The text cursor.
inline constexpr TCursor crHourGlass = -11; ///< Busy.
inline constexpr TCursor crDrag = -12;      ///< Dragging.
inline constexpr TCursor crHandPoint = -21; ///< A pointing hand.
///@}

/// What a drag carries; dragging itself is not implemented, the types exist for the events.
class PELORIN_CLASSLIB_EXPORT TDragObject : public TObject {};

/// A mouse press or release: Sender, button, shift state, x and y in the control's pixels.
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
/// A mouse move: Sender, shift state, x and y in the control's pixels.
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
/// A drop: Sender, the source of the drag, x and y.
using TDragDropEvent = TEvent<TObject*, TObject*, int, int>;
/// A drag over the control: Sender, source, x, y, state, and whether it may be dropped there.
using TDragOverEvent = TEvent<TObject*, TObject*, int, int, TDragState, bool&>;
/// The end of a drag: Sender, the target, x and y.
using TEndDragEvent = TEvent<TObject*, TObject*, int, int>;
/// The start of a drag: Sender, and the object the drag is to carry.
using TStartDragEvent = TEvent<TObject*, TDragObject*&>;

/// Any control: a component that is a Qt widget, placed in its Parent.
class PELORIN_CLASSLIB_EXPORT TControl : public QWidget, public TComponent {
public:
    /// A control without a parent, owned by owner. Visible is True.
    explicit TControl(TComponent* owner);
    /// Destroys the owned components, last created first, while this widget is still whole.
    ~TControl() override;

    /// The class information of TControl.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// Sets Name, which is also the widget's object name.
    void SetName(const std::string& name) override;

    /// The windowed control this one is shown in (its Qt parent widget); null for none.
    TWinControl* Parent() const { return FParent; }
    /// Moves the control into another parent (or none), keeping Visible.
    void SetParent(TWinControl* parent);
    /// The Parent, for form streaming.
    TComponent* GetParentComponent() const override;
    /// Sets Parent while a form is read; raises Exception when the parent is no TWinControl.
    void SetParentComponent(TComponent* parent) override;

    ///@{
    /// Geometry in logical pixels, relative to the parent's client area.
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
    void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
    void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
    ///@}
    /// Places and sizes the control at once; a negative size is taken as 0.
    virtual void SetBounds(int left, int top, int width, int height);

    /// Default True. A control with a parent is shown with it; one without is shown by its user.
    bool Visible() const { return FVisible; }
    /// Shows or hides the control. A control without a parent (a form) that is being read from
    /// a form file only records the value; the form shows itself once loaded.
    void SetVisible(bool value);
    /// SetVisible(true).
    void Show() { SetVisible(true); }
    /// SetVisible(false).
    void Hide() { SetVisible(false); }

    /// The tool tip, shown only while ShowHint is True. Default empty.
    const std::string& Hint() const { return FHint; }
    /// Sets Hint.
    void SetHint(const std::string& value);
    /// Whether Hint is shown: the parent's ShowHint while ParentShowHint is True (the default),
    /// else the control's own.
    bool ShowHint() const;
    /// Sets the control's own ShowHint and clears ParentShowHint.
    void SetShowHint(bool value);
    /// Whether ShowHint follows the parent's. Default True.
    bool ParentShowHint() const { return FParentShowHint; }
    /// Sets ParentShowHint; turning it off keeps the value the parent gave last.
    void SetParentShowHint(bool value);

    /// The name assistive technology gives the control; empty by default. A control that does its
    /// work through an inner Qt widget (a list, a button, a progress bar) names that widget too:
    /// it is the one assistive technology meets. UI thread.
    void SetAccessibleName(const std::string& value);

    /// The control's alignment. Stored only; every alignment but alNone is treated as alNone.
    TAlign Align() const { return FAlign; }
    /// Sets Align.
    void SetAlign(TAlign value) { FAlign = value; }
    /// The mouse cursor over the control. Default crDefault.
    TCursor Cursor() const { return FCursor; }
    /// Sets Cursor.
    void SetCursor(TCursor value);

    /// The cursor of a drag from this control. Stored only.
    TCursor DragCursor = crDrag;
    /// Whether a drag starts by itself. Stored only.
    TDragMode DragMode = TDragMode::dmManual;
    /// Free for the user; the control never reads it.
    int Tag = 0;

    /// Asks for a repaint. Callable from any thread: off the UI thread the repaint is handed to it
    /// (Post), and a burst of calls costs one.
    void Invalidate();

    /// @name Events
    /// Raised on the UI thread with the control as Sender. A handler's exception goes to
    /// ReportException.
    ///@{
    TNotifyEvent OnClick;        ///< A left click: press and release inside the control.
    TNotifyEvent OnDblClick;     ///< A double click, before the OnMouseDown it also raises.
    TMouseEvent OnMouseDown;     ///< A mouse button was pressed.
    TMouseEvent OnMouseUp;       ///< A mouse button was released, after any OnClick.
    TMouseMoveEvent OnMouseMove; ///< The mouse moved over the control.
    TDragDropEvent OnDragDrop;   ///< Something was dropped here; never raised (no dragging).
    TDragOverEvent OnDragOver;   ///< A drag is over the control; never raised (no dragging).
    TEndDragEvent OnEndDrag;     ///< A drag from here ended; never raised (no dragging).
    TStartDragEvent OnStartDrag; ///< A drag from here starts; never raised (no dragging).
    ///@}

protected:
    /// Runs code that Qt calls into (a handler of the user's): an exception goes to
    /// ReportException instead of through Qt.
    template <class F> static void Guarded(F&& code) {
        try {
            code();
        } catch (const std::exception& e) {
            ReportException(e);
        }
    }

    /// Runs the call on the UI thread without waiting for it (see TQueuedCalls::Post), after
    /// everything handed over before it; dropped if this control is destroyed first. Callable
    /// from any thread while the control exists.
    void Post(std::function<void()> call) { FCalls.Post(std::move(call)); }

    /// Raises OnClick; a control that is clicked another way (a button) calls it too.
    virtual void Click();
    /// Raises OnDblClick.
    virtual void DblClick();

    /// Makes a Qt widget fill this control and do its work (a button, a list). It becomes a child
    /// of this control and takes the focus for it.
    void SetInnerWidget(QWidget* inner);
    /// The widget SetInnerWidget gave, or null.
    QWidget* InnerWidget() const { return FInner; }

    /// Whether the form writer stores Width and Height. The base: True.
    virtual bool IsSizeStored() const { return true; }
    /// Whether the form writer stores Visible. The base: True.
    virtual bool IsVisibleStored() const { return true; }

    /// Every show and hide, Qt's own (closing a window) included, updates Visible.
    void setVisible(bool visible) override;

    ///@{
    /// Turns Qt's events into the control's: tool tips as ShowHint says, the inner widget kept
    /// at the control's size, mouse presses, releases, double clicks and moves into OnMouseDown,
    /// OnClick, OnMouseUp, OnDblClick and OnMouseMove.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    ///@}

private:
    friend class TWinControl;

    TWinControl* FParent = nullptr;
    QWidget* FInner = nullptr;
    bool FVisible = true;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TAlign FAlign = TAlign::alNone;
    TCursor FCursor = crDefault;
    bool FPressed = false;
    std::atomic<bool> FRepaintPosted = false;
    TQueuedCalls FCalls{*this};
};

/// A control that can take the focus and hold other controls (its Controls).
class PELORIN_CLASSLIB_EXPORT TWinControl : public TControl {
public:
    /// An empty control, owned by owner.
    explicit TWinControl(TComponent* owner);
    /// Children outlive their parent's lists; they are destroyed by their owners or by Qt.
    ~TWinControl() override;

    /// The class information of TWinControl.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// The controls shown in this one, in the order they were put in.
    const std::vector<TControl*>& Controls() const { return FControls; }
    /// How many controls are shown in this one.
    int ControlCount() const { return static_cast<int>(FControls.size()); }

    /// The position among the parent's windowed children when tabbing. Without a parent: -1, or
    /// the value written, which applies once there is one.
    int TabOrder() const;
    /// Moves this control to that position among its parent's windowed children (past the end:
    /// to the end).
    void SetTabOrder(int value);
    /// Whether Tab reaches this control. Controls that never take the focus only store it.
    bool TabStop() const { return FTabStop; }
    /// Sets TabStop.
    void SetTabStop(bool value);

    /// Form streaming: the children that the root owns.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

protected:
    /// The TabStop of a new control of this class, which the form writer leaves out.
    virtual bool TabStopDefault() const { return false; }

private:
    friend class TControl;

    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void ApplyTabOrder();

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    // The TabOrder written while there is no parent, applied once there is one.
    int FPendingTabOrder = -1;
    bool FTabStop = false;
};

} // namespace classlib

/// The identifiers of TAlign that form files use.
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TAlign> {
    /// The type's name and its identifiers, indexed by ordinal.
    static const TEnumInfo& Info();
};
/// The identifiers of TDragMode that form files use.
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TDragMode> {
    /// The type's name and its identifiers, indexed by ordinal.
    static const TEnumInfo& Info();
};
