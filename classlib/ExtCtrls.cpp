#include "classlib/ExtCtrls.h"

#include <QPainter>
#include <qdrawutil.h>

namespace classlib {

const TEnumInfo& TEnumTraits<TBevelCut>::Info() {
    static const TEnumInfo info{"TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
    return info;
}

const TEnumInfo& TEnumTraits<TBorderStyle>::Info() {
    static const TEnumInfo info{"TBorderStyle", {"bsNone", "bsSingle"}};
    return info;
}

namespace {

// Draws one bevel along the rectangle's edge and returns what lies inside it.
QRect DrawBevel(QPainter& painter, const QRect& rect, TBevelCut cut, int width,
                const QPalette& palette) {
    if (cut == TBevelCut::bvNone)
        return rect;
    if (cut != TBevelCut::bvSpace)
        qDrawShadePanel(&painter, rect, palette, cut == TBevelCut::bvLowered, width);
    return rect.adjusted(width, width, -width, -width);
}

} // namespace

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

const TClassInfo& TPanel::StaticClass() {
    static const TClassInfo info{
        "TPanel",
        &TWinControl::StaticClass(),
        {
            MakeProp<TPanel, TBevelCut>("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner,
                                        TBevelCut::bvNone),
            MakeProp<TPanel, TBevelCut>("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter,
                                        TBevelCut::bvRaised),
            MakeProp<TPanel, int>("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, 1),
            MakeProp<TPanel, TBorderStyle>("BorderStyle", &TPanel::BorderStyle,
                                           &TPanel::SetBorderStyle, TBorderStyle::bsNone),
            MakeProp<TPanel, std::string>("Caption", &TPanel::Caption, &TPanel::SetCaption,
                                          std::string()),
        },
        [](TComponent* owner) -> TComponent* { return new TPanel(owner); }};
    return info;
}

void TPanel::SetCaption(const std::string& value) {
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TPanel::SetBevelOuter(TBevelCut value) {
    if (value == FBevelOuter)
        return;
    FBevelOuter = value;
    update();
}

void TPanel::SetBevelInner(TBevelCut value) {
    if (value == FBevelInner)
        return;
    FBevelInner = value;
    update();
}

void TPanel::SetBevelWidth(int value) {
    if (value < 1)
        throw Exception("BevelWidth must be at least 1");
    if (value == FBevelWidth)
        return;
    FBevelWidth = value;
    update();
}

void TPanel::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect area = rect();
    if (FBorderStyle == TBorderStyle::bsSingle) {
        qDrawPlainRect(&painter, area, palette().color(QPalette::WindowText));
        area.adjust(1, 1, -1, -1);
    }
    area = DrawBevel(painter, area, FBevelOuter, FBevelWidth, palette());
    area = DrawBevel(painter, area, FBevelInner, FBevelWidth, palette());
    if (!FCaption.empty())
        painter.drawText(area, Qt::AlignCenter, QString::fromStdString(FCaption));
}

} // namespace classlib
