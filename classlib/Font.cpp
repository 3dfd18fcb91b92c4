#include "classlib/Font.h"

#include "classlib/IdentInt.h"
#include "classlib/TypInfo.h"

#include <QFontDatabase>

#include <cstdlib>

namespace classlib {

const TEnumInfo& TEnumTraits<TFontStyle>::Info() {
    static const TEnumInfo info{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
    return info;
}

namespace {

constexpr TIdentMapEntry kCharsetIdents[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
};

} // namespace

const TClassInfo& TFont::StaticClass() {
    // No defaults: a form file always carries the whole font.
    static const TClassInfo info{
        "TFont",
        &TPersistent::StaticClass(),
        {
            MakeIdentIntProp<TFont>("Charset", &TFont::Charset, &TFont::SetCharset, kCharsetIdents,
                                    std::nullopt),
            MakeIdentIntProp<TFont>("Color", &TFont::Color, &TFont::SetColor, ColorIdents(),
                                    std::nullopt),
            MakeProp<TFont, int>("Height", &TFont::Height, &TFont::SetHeight),
            MakeProp<TFont, std::string>("Name", &TFont::Name, &TFont::SetName),
            MakeProp<TFont, TFontStyles>("Style", &TFont::Style, &TFont::SetStyle),
        },
        {}};
    return info;
}

void TFont::Assign(TPersistent* source) {
    auto* font = dynamic_cast<TFont*>(source);
    if (!font) {
        TPersistent::Assign(source);
        return;
    }
    FName = font->FName;
    FHeight = font->FHeight;
    FCharset = font->FCharset;
    FColor = font->FColor;
    FStyle = font->FStyle;
    Changed();
}

void TFont::SetName(const std::string& value) {
    if (value == FName)
        return;
    FName = value;
    Changed();
}

void TFont::SetHeight(int value) {
    if (value == FHeight)
        return;
    FHeight = value;
    Changed();
}

void TFont::SetCharset(int value) {
    if (value == FCharset)
        return;
    FCharset = value;
    Changed();
}

void TFont::SetColor(TColor value) {
    if (value == FColor)
        return;
    FColor = value;
    Changed();
}

void TFont::SetStyle(const TFontStyles& value) {
    if (value == FStyle)
        return;
    FStyle = value;
    Changed();
}

QFont TFont::ToQFont() const {
    const QString family = QString::fromStdString(FName);
    QFont font;
    if (QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    }
    if (FHeight != 0)
        font.setPixelSize(std::abs(FHeight));
    font.setBold(FStyle.contains(TFontStyle::fsBold));
    font.setItalic(FStyle.contains(TFontStyle::fsItalic));
    font.setUnderline(FStyle.contains(TFontStyle::fsUnderline));
    font.setStrikeOut(FStyle.contains(TFontStyle::fsStrikeOut));
    return font;
}

void TFont::Changed() {
    OnChange.RaiseIfAssigned(this);
}

} // namespace classlib
