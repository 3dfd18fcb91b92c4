#pragma once
/// @file
/// A control's font as a form file stores it, and the QFont it stands for.

#include "classlib/Colors.h"
#include "classlib/Events.h"
#include "classlib/Export.h"
#include "classlib/Persistent.h"

#include <QFont>

#include <set>
#include <string>

namespace classlib {

/// A style a font may have; a font has a set of them (TFontStyles).
enum class TFontStyle {
    fsBold,      ///< Bold.
    fsItalic,    ///< Italic.
    fsUnderline, ///< Underlined.
    fsStrikeOut  ///< Struck out.
};
/// The styles of a font; empty for a plain font.
using TFontStyles = std::set<TFontStyle>;

/// @name Character sets
/// A character set a form file may name. Stored only: Qt picks glyphs by Unicode.
///@{
inline constexpr int ANSI_CHARSET = 0;    ///< Western text.
inline constexpr int DEFAULT_CHARSET = 1; ///< The system's default.
inline constexpr int SYMBOL_CHARSET = 2;  ///< Symbol fonts.
///@}

/// A font: family, size, colour and styles, as a form stores them. ToQFont gives the QFont it
/// stands for; a form applies it to itself and its controls when it changes.
class PELORIN_CLASSLIB_EXPORT TFont : public TPersistent {
public:
    /// The class information of TFont.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// Copies another TFont's every property and raises OnChange; other sources as
    /// TPersistent::Assign.
    void Assign(TPersistent* source) override;

    /// The family. A family the system lacks gives its sans-serif at the same size. Default
    /// "MS Sans Serif".
    const std::string& Name() const { return FName; }
    /// Sets Name.
    void SetName(const std::string& value);
    /// Negative: the pixel height of the em. A positive value (a line's height elsewhere) is
    /// taken as the em's height too; 0 keeps the family's default size. Default -11.
    int Height() const { return FHeight; }
    /// Sets Height.
    void SetHeight(int value);
    /// The character set. Stored only; Qt picks glyphs by Unicode. Default DEFAULT_CHARSET.
    int Charset() const { return FCharset; }
    /// Sets Charset.
    void SetCharset(int value);
    /// The colour of the text. Default clWindowText.
    TColor Color() const { return FColor; }
    /// Sets Color.
    void SetColor(TColor value);
    /// Bold, italic, underlined, struck out. Default none.
    const TFontStyles& Style() const { return FStyle; }
    /// Sets Style.
    void SetStyle(const TFontStyles& value);

    /// The QFont this font stands for (family, size and styles; the colour is the painter's).
    QFont ToQFont() const;

    /// Raised after every change (a setter that changes a value, Assign), on the thread that
    /// made it.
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

/// The identifiers of TFontStyle that form files use.
template <> struct PELORIN_CLASSLIB_EXPORT classlib::TEnumTraits<classlib::TFontStyle> {
    /// The type's name and its identifiers, indexed by ordinal.
    static const TEnumInfo& Info();
};
