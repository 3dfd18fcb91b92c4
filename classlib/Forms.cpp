#include "classlib/Forms.h"

#include "classlib/FormStream.h"
#include "classlib/ScreenCentring.h"

#include <QFile>
#include <QFontMetrics>

namespace classlib {

const TEnumInfo& TEnumTraits<TFormBorderStyle>::Info() {
    static const TEnumInfo info{
        "TFormBorderStyle",
        {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
    return info;
}

const TEnumInfo& TEnumTraits<TPosition>::Info() {
    static const TEnumInfo info{"TPosition",
                                {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                 "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                                 "poOwnerFormCenter"}};
    return info;
}

// ---- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner), PixelsPerInch(logicalDpiY()) {
    SetVisible(false);
    FFont.OnChange = TNotifyEvent([this](TObject*) { ApplyFont(); });
    ApplyFont();
    TextHeight = QFontMetrics(font()).height();
}

const TClassInfo& TForm::StaticClass() {
    static const TClassInfo info{
        "TForm",
        &TWinControl::StaticClass(),
        {
            MakeProp<TForm, TFormBorderStyle>("BorderStyle", &TForm::BorderStyle,
                                              &TForm::SetBorderStyle, TFormBorderStyle::bsSizeable),
            MakeProp<TForm, std::string>("Caption", &TForm::Caption, &TForm::SetCaption,
                                         std::string()),
            MakeProp<TForm, int>("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight),
            MakeProp<TForm, int>("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth),
            MakeIdentIntProp<TForm>("Color", &TForm::Color, &TForm::SetColor, ColorIdents(),
                                    clBtnFace),
            MakeObjectProp<TForm, TFont>("Font", &TForm::Font),
            MakeFieldProp<TForm, int>("PixelsPerInch", &TForm::PixelsPerInch),
            MakeProp<TForm, TPosition>("Position", &TForm::Position, &TForm::SetPosition,
                                       TPosition::poDesigned),
            MakeFieldProp<TForm, int>("TextHeight", &TForm::TextHeight),
            MakeEventProp("OnCreate", &TForm::OnCreate),
        },
        [](TComponent* owner) -> TComponent* { return new TForm(owner); }};
    return info;
}

void TForm::SetCaption(const std::string& value) {
    FCaption = value;
    setWindowTitle(QString::fromStdString(value));
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    ApplyBorderStyle();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    // A fixed size would clamp the new one: lift it, resize, fix it again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    TWinControl::SetBounds(left, top, width, height);
    if (IsFixedSize())
        setFixedSize(size());
}

void TForm::SetColor(TColor value) {
    FColor = value;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(value));
    setPalette(palette);
}

void TForm::AfterConstruction() {
    if (FCreated)
        return;
    FCreated = true;
    OnCreate.RaiseIfAssigned(this);
}

void TForm::Loaded() {
    TWinControl::Loaded();
    if (Visible())
        show();
}

void TForm::BeforeDestruction() {
    SetState(TComponentStateFlag::Destroying, true);
    DestroyComponents();
}

void TForm::ReadLayout(const std::string& resource) {
    QFile file(QString::fromStdString(resource));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("Form layout " + resource + " not found");
    const QByteArray text = file.readAll();
    ReadRootFromText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                     *this);
    for (const auto& [name, bind] : FFields) {
        TComponent* component = FindComponent(name);
        if (!component)
            throw Exception("Form layout " + resource + " has no component " + name);
        bind(component);
    }
}

void TForm::setVisible(bool visible) {
    if (visible && !FPlaced) {
        FPlaced = true;
        PlaceOnScreen();
    }
    TWinControl::setVisible(visible);
}

void TForm::ApplyBorderStyle() {
    Qt::WindowFlags flags = Qt::Window;
    switch (FBorderStyle) {
    case TFormBorderStyle::bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case TFormBorderStyle::bsDialog:
        flags = Qt::Dialog;
        break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
        flags = Qt::Tool;
        break;
    default:
        break;
    }
    if (!Parent())
        setWindowFlags(flags);
    SetBounds(Left(), Top(), Width(), Height());
}

void TForm::ApplyFont() {
    setFont(FFont.ToQFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(FFont.Color()));
    setPalette(palette);
}

void TForm::PlaceOnScreen() {
    switch (FPosition) {
    case TPosition::poDesigned:
    case TPosition::poDefaultSizeOnly:
        break;
    case TPosition::poDefault:
    case TPosition::poDefaultPosOnly:
        setAttribute(Qt::WA_Moved, false);
        break;
    default:
        CentreOnScreen(*this);
        break;
    }
}

bool TForm::IsFixedSize() const {
    return FBorderStyle != TFormBorderStyle::bsSizeable &&
           FBorderStyle != TFormBorderStyle::bsSizeToolWin;
}

} // namespace classlib
