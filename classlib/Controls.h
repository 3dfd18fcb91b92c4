#pragma once
// Controls: components that are Qt widgets. TControl is any control, TWinControl one that can
// take the focus and hold other controls.
//
// A control is an ordinary QWidget, so it can live in any Qt application. Its Owner (a
// TComponent) destroys it; its Parent (a TWinControl) is the widget it is shown in. Both are
// usually the same form, but they need not be.
//
// Threads: controls belong to the UI thread. These, and only these, may be used from any thread:
// - TControl::Invalidate (off the UI thread it hands the repaint over and returns at once);
// - TControl::Post, for the control's own code.
// - the setters of TProgressBar's Min, Max and Position, and of TLabel's Caption.
// Off the UI thread, such a setter's write is carried out on the UI thread (RunOnUiThread) while
// the writer waits, so writes apply in order and each is complete when the setter returns; a
// write of the value the property holds returns at once. A write is dropped when the writing
// TThread is terminated, or the control destroyed, before the UI thread gets to it.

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

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum class TDragMode { dmManual, dmAutomatic };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = std::set<TShiftStateFlag>;

// Cursor identifiers: 0 is the default, negative values the stock cursors.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crHandPoint = -21;

// What a drag carries; dragging itself is not implemented, the types exist for the events.
class PELORIN_CLASSLIB_EXPORT TDragObject : public TObject {};

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TDragDropEvent = TEvent<TObject*, TObject*, int, int>;
using TDragOverEvent = TEvent<TObject*, TObject*, int, int, TDragState, bool&>;
using TEndDragEvent = TEvent<TObject*, TObject*, int, int>;
using TStartDragEvent = TEvent<TObject*, TDragObject*&>;

class PELORIN_CLASSLIB_EXPORT TControl : public QWidget, public TComponent {
public:
    explicit TControl(TComponent* owner);
    // Destroys the owned components, last created first, while this widget is still whole.
    ~TControl() override;

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    void SetName(const std::string& name) override;

    // The windowed control this one is shown in (its Qt parent widget); null for none.
    TWinControl* Parent() const { return FParent; }
    void SetParent(TWinControl* parent);
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;

    // Geometry in logical pixels, relative to the parent's client area.
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
    void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
    void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
    virtual void SetBounds(int left, int top, int width, int height);

    // Default True. A control with a parent is shown with it; one without is shown by its user.
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // The tool tip, shown only while ShowHint is True. ShowHint follows the parent's while
    // ParentShowHint is True (the default); writing ShowHint clears ParentShowHint.
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value);
    bool ShowHint() const;
    void SetShowHint(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);

    // The name assistive technology gives the control; empty by default. A control that does its
    // work through an inner Qt widget (a list, a button, a progress bar) names that widget too:
    // it is the one assistive technology meets. UI thread.
    void SetAccessibleName(const std::string& value);

    // Stored only; every alignment but alNone is treated as alNone.
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value) { FAlign = value; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);

    TCursor DragCursor = crDrag;
    TDragMode DragMode = TDragMode::dmManual;
    // Free for the user; the control never reads it.
    int Tag = 0;

    // Asks for a repaint. Callable from any thread: off the UI thread the repaint is handed to it
    // (Post), and a burst of calls costs one.
    void Invalidate();

    // Events, raised on the UI thread.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TEndDragEvent OnEndDrag;
    TStartDragEvent OnStartDrag;

protected:
    // Runs code that Qt calls into (a handler of the user's): an exception goes to
    // ReportException instead of through Qt.
    template <class F> static void Guarded(F&& code) {
        try {
            code();
        } catch (const std::exception& e) {
            ReportException(e);
        }
    }

    // Runs the call on the UI thread without waiting for it (see TQueuedCalls::Post), after
    // everything handed over before it; dropped if this control is destroyed first. Callable
    // from any thread while the control exists.
    void Post(std::function<void()> call) { FCalls.Post(std::move(call)); }

    virtual void Click();
    virtual void DblClick();

    // A Qt widget that fills this control and does its work (a button, a list), or null. It
    // takes the focus for this control.
    void SetInnerWidget(QWidget* inner);
    QWidget* InnerWidget() const { return FInner; }

    // Storage rules the form writer asks; a form keeps its size and visibility to itself.
    virtual bool IsSizeStored() const { return true; }
    virtual bool IsVisibleStored() const { return true; }

    // Every show and hide, Qt's own (closing a window) included, updates Visible.
    void setVisible(bool visible) override;

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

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

class PELORIN_CLASSLIB_EXPORT TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    // Children outlive their parent's lists; they are destroyed by their owners or by Qt.
    ~TWinControl() override;

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    // The controls shown in this one, in the order they were put in.
    const std::vector<TControl*>& Controls() const { return FControls; }
    int ControlCount() const { return static_cast<int>(FControls.size()); }

    // The position among the parent's windowed children when tabbing; -1 without a parent.
    // Writing moves this control to that position (past the end: to the end).
    int TabOrder() const;
    void SetTabOrder(int value);
    // Whether Tab reaches this control. Controls that never take the focus only store it.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);

    // Form streaming: the children that the root owns.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

protected:
    // The TabStop of a new control of this class, which the form writer leaves out.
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

template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TAlign> {
    static const TEnumInfo& Info();
};
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TDragMode> {
    static const TEnumInfo& Info();
};
