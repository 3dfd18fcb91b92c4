#include "classlib/Controls.h"

#include "classlib/Thread.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace classlib {

const TEnumInfo& TEnumTraits<TAlign>::Info() {
    static const TEnumInfo info{
        "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}};
    return info;
}

const TEnumInfo& TEnumTraits<TDragMode>::Info() {
    static const TEnumInfo info{"TDragMode", {"dmManual", "dmAutomatic"}};
    return info;
}

namespace {

Qt::CursorShape CursorShape(TCursor cursor) {
    switch (cursor) {
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

TMouseButton MouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

TShiftState ShiftState(const QMouseEvent& event) {
    TShiftState shift;
    const Qt::KeyboardModifiers keys = event.modifiers();
    if (keys & Qt::ShiftModifier)
        shift.insert(TShiftStateFlag::ssShift);
    if (keys & Qt::AltModifier)
        shift.insert(TShiftStateFlag::ssAlt);
    if (keys & Qt::ControlModifier)
        shift.insert(TShiftStateFlag::ssCtrl);
    const Qt::MouseButtons buttons = event.buttons() | event.button();
    if (buttons & Qt::LeftButton)
        shift.insert(TShiftStateFlag::ssLeft);
    if (buttons & Qt::RightButton)
        shift.insert(TShiftStateFlag::ssRight);
    if (buttons & Qt::MiddleButton)
        shift.insert(TShiftStateFlag::ssMiddle);
    if (event.type() == QEvent::MouseButtonDblClick)
        shift.insert(TShiftStateFlag::ssDouble);
    return shift;
}

void RaiseMouse(TControl& control, const TMouseEvent& handler, const QMouseEvent& event) {
    handler.RaiseIfAssigned(&control, MouseButton(event.button()), ShiftState(event),
                            event.position().toPoint().x(), event.position().toPoint().y());
}

} // namespace

// ---- TControl

TControl::TControl(TComponent* owner) : QWidget(nullptr), TComponent(owner) {
    setMouseTracking(true);
}

TControl::~TControl() {
    SetState(TComponentStateFlag::Destroying, true);
    DestroyComponents();
    if (FParent)
        FParent->RemoveControl(this);
}

const TClassInfo& TControl::StaticClass() {
    static const TClassInfo info{
        "TControl",
        &TComponent::StaticClass(),
        [] {
            std::vector<TPropInfo> props{
                MakeFieldProp<TControl, int>("Tag", &TControl::Tag, 0),
                MakeProp<TControl, int>("Left", &TControl::Left, &TControl::SetLeft),
                MakeProp<TControl, int>("Top", &TControl::Top, &TControl::SetTop),
                MakeProp<TControl, int>("Width", &TControl::Width, &TControl::SetWidth),
                MakeProp<TControl, int>("Height", &TControl::Height, &TControl::SetHeight),
                MakeProp<TControl, int>("Cursor", &TControl::Cursor, &TControl::SetCursor,
                                        crDefault),
                MakeProp<TControl, TAlign>("Align", &TControl::Align, &TControl::SetAlign,
                                           TAlign::alNone),
                MakeFieldProp<TControl, int>("DragCursor", &TControl::DragCursor, crDrag),
                MakeFieldProp<TControl, TDragMode>("DragMode", &TControl::DragMode,
                                                   TDragMode::dmManual),
                MakeProp<TControl, std::string>("Hint", &TControl::Hint, &TControl::SetHint,
                                                std::string()),
                MakeProp<TControl, bool>("ParentShowHint", &TControl::ParentShowHint,
                                         &TControl::SetParentShowHint, true),
                MakeProp<TControl, bool>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint),
                MakeProp<TControl, bool>("Visible", &TControl::Visible, &TControl::SetVisible,
                                         true),
                MakeEventProp("OnClick", &TControl::OnClick),
                MakeEventProp("OnDblClick", &TControl::OnDblClick),
                MakeEventProp("OnDragDrop", &TControl::OnDragDrop),
                MakeEventProp("OnDragOver", &TControl::OnDragOver),
                MakeEventProp("OnEndDrag", &TControl::OnEndDrag),
                MakeEventProp("OnMouseDown", &TControl::OnMouseDown),
                MakeEventProp("OnMouseUp", &TControl::OnMouseUp),
                MakeEventProp("OnMouseMove", &TControl::OnMouseMove),
                MakeEventProp("OnStartDrag", &TControl::OnStartDrag),
            };
            const auto control = [](const TObject& o) -> const TControl& {
                return static_cast<const TControl&>(o);
            };
            for (TPropInfo& prop : props) {
                if (prop.Name == "Width" || prop.Name == "Height")
                    prop.Stored = [control](const TObject& o) { return control(o).IsSizeStored(); };
                else if (prop.Name == "ShowHint")
                    prop.Stored = [control](const TObject& o) {
                        return !control(o).ParentShowHint();
                    };
                else if (prop.Name == "Visible")
                    prop.Stored = [control](const TObject& o) {
                        return control(o).IsVisibleStored();
                    };
            }
            return props;
        }(),
        {}};
    return info;
}

void TControl::SetName(const std::string& name) {
    TComponent::SetName(name);
    setObjectName(QString::fromStdString(name));
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    FParent = parent;
    // Qt hides a widget that changes parent; show it again as Visible says.
    const bool visible = FVisible;
    setParent(parent);
    FVisible = visible;
    if (parent) {
        parent->InsertControl(this);
        setVisible(visible);
    }
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

void TControl::SetParentComponent(TComponent* parent) {
    auto* winControl = dynamic_cast<TWinControl*>(parent);
    if (parent && !winControl)
        throw Exception("Control " + Name() + " cannot be shown in " + parent->ClassName());
    SetParent(winControl);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    move(left, top);
    resize(std::max(width, 0), std::max(height, 0));
}

void TControl::SetVisible(bool value) {
    // A window is not shown half-read; a form shows itself once loaded.
    if (FParent || !value || !IsLoading())
        setVisible(value);
    else
        FVisible = value;
}

void TControl::setVisible(bool visible) {
    FVisible = visible;
    QWidget::setVisible(visible);
}

void TControl::SetHint(const std::string& value) {
    FHint = value;
    setToolTip(QString::fromStdString(value));
}

bool TControl::ShowHint() const {
    return FParentShowHint && FParent ? FParent->ShowHint() : FShowHint;
}

void TControl::SetShowHint(bool value) {
    FShowHint = value;
    FParentShowHint = false;
}

void TControl::SetParentShowHint(bool value) {
    if (value == FParentShowHint)
        return;
    // Leaving the parent keeps the value the parent gave last.
    if (!value)
        FShowHint = ShowHint();
    FParentShowHint = value;
}

void TControl::SetCursor(TCursor value) {
    FCursor = value;
    if (value == crDefault)
        unsetCursor();
    else
        setCursor(CursorShape(value));
}

void TControl::Invalidate() {
    if (TThread::IsUiThread()) {
        update();
        return;
    }
    // One repaint handed over at a time: a burst of calls from a worker costs one.
    if (FRepaintPosted.exchange(true))
        return;
    Post([this] {
        FRepaintPosted = false;
        update();
    });
}

void TControl::Click() {
    OnClick.RaiseIfAssigned(this);
}

void TControl::DblClick() {
    OnDblClick.RaiseIfAssigned(this);
}

void TControl::SetAccessibleName(const std::string& value) {
    const QString name = QString::fromStdString(value);
    setAccessibleName(name);
    if (FInner)
        FInner->setAccessibleName(name);
}

void TControl::SetInnerWidget(QWidget* inner) {
    FInner = inner;
    inner->setParent(this);
    inner->setGeometry(rect());
    setFocusProxy(inner);
    setFocusPolicy(inner->focusPolicy());
}

bool TControl::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !ShowHint()) {
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TControl::resizeEvent(QResizeEvent* event) {
    if (FInner)
        FInner->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TControl::mousePressEvent(QMouseEvent* event) {
    FPressed = event->button() == Qt::LeftButton;
    Guarded([&] { RaiseMouse(*this, OnMouseDown, *event); });
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    Guarded([&] {
        if (click)
            Click();
        RaiseMouse(*this, OnMouseUp, *event);
    });
}

void TControl::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] {
        DblClick();
        RaiseMouse(*this, OnMouseDown, *event);
    });
}

void TControl::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove.Assigned())
        Guarded([&] {
            OnMouseMove(this, ShiftState(*event), event->position().toPoint().x(),
                        event->position().toPoint().y());
        });
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Leaves the tab list here, while this is still a TWinControl; TControl leaves the rest.
    if (Parent()) {
        auto& list = Parent()->FTabList;
        list.erase(std::find(list.begin(), list.end(), this));
    }
    for (TControl* control : FControls)
        control->FParent = nullptr;
    FControls.clear();
    FTabList.clear();
}

const TClassInfo& TWinControl::StaticClass() {
    static const TClassInfo info{
        "TWinControl",
        &TControl::StaticClass(),
        [] {
            std::vector<TPropInfo> props{
                MakeProp<TWinControl, int>("TabOrder", &TWinControl::TabOrder,
                                           &TWinControl::SetTabOrder, -1),
                MakeProp<TWinControl, bool>("TabStop", &TWinControl::TabStop,
                                            &TWinControl::SetTabStop),
            };
            props[1].Stored = [](const TObject& o) {
                const auto& control = static_cast<const TWinControl&>(o);
                return control.TabStop() != control.TabStopDefault();
            };
            return props;
        }(),
        {}};
    return info;
}

int TWinControl::TabOrder() const {
    if (!Parent())
        return FPendingTabOrder;
    const auto& list = Parent()->FTabList;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int value) {
    if (!Parent()) {
        FPendingTabOrder = value;
        return;
    }
    auto& list = Parent()->FTabList;
    list.erase(std::find(list.begin(), list.end(), this));
    const auto index =
        value < 0 ? list.size() : std::min(static_cast<std::size_t>(value), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
    Parent()->ApplyTabOrder();
}

void TWinControl::SetTabStop(bool value) {
    FTabStop = value;
    if (focusPolicy() == Qt::NoFocus)
        return;
    const Qt::FocusPolicy policy = value ? Qt::StrongFocus : Qt::ClickFocus;
    setFocusPolicy(policy);
    if (InnerWidget())
        InnerWidget()->setFocusPolicy(policy);
    if (Parent())
        Parent()->ApplyTabOrder();
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    TComponent::GetChildren(proc, root);
    for (TControl* control : FControls)
        if (control->Owner() == root)
            proc(control);
}

void TWinControl::InsertControl(TControl* control) {
    FControls.push_back(control);
    auto* winControl = dynamic_cast<TWinControl*>(control);
    if (!winControl)
        return;
    FTabList.push_back(winControl);
    if (winControl->FPendingTabOrder >= 0)
        winControl->SetTabOrder(winControl->FPendingTabOrder);
    else
        ApplyTabOrder();
}

void TWinControl::RemoveControl(TControl* control) {
    FControls.erase(std::find(FControls.begin(), FControls.end(), control));
    const auto tab = std::find(FTabList.begin(), FTabList.end(), control);
    if (tab == FTabList.end())
        return;
    // Keeps its place for when it is put in a parent again.
    (*tab)->FPendingTabOrder = static_cast<int>(tab - FTabList.begin());
    FTabList.erase(tab);
}

void TWinControl::ApplyTabOrder() {
    // Qt chains only widgets that take the focus; the others keep their number but are skipped.
    QWidget* previous = nullptr;
    for (TWinControl* control : FTabList) {
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace classlib
