#pragma once
// A control's font as a form file stores it, and the QFont it stands for.

#include "classlib/Colors.h"
#include "classlib/Events.h"
#include "classlib/Export.h"
#include "classlib/Persistent.h"

#include <QFont>

#include <set>
#include <string>

namespace classlib {

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::set<TFontStyle>;

inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;

class PELORIN_CLASSLIB_EXPORT TFont : public TPersistent {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    void Assign(TPersistent* source) override;

    // The family. A family the system lacks gives its sans-serif at the same size. Default
    // "MS Sans Serif".
    const std::string& Name() const { return FName; }
    void SetName(const std::string& value);
    // Negative: the pixel height of the em. A positive value (a line's height elsewhere) is
    // taken as the em's height too; 0 keeps the family's default size. Default -11.
    int Height() const { return FHeight; }
    void SetHeight(int value);
    // Stored only; Qt picks glyphs by Unicode. Default DEFAULT_CHARSET.
    int Charset() const { return FCharset; }
    void SetCharset(int value);
    // Default clWindowText.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Default none.
    const TFontStyles& Style() const { return FStyle; }
    void SetStyle(const TFontStyles& value);

    QFont ToQFont() const;

    // Raised after every change, on the thread that made it.
    TNotifyEvent OnChange;

private:
    void Changed();

    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    int FCharset = DEFAULT_CHARSET;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
};

} // namespace classlib

template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TFontStyle> {
    static const TEnumInfo& Info();
};
