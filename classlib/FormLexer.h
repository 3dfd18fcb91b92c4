#pragma once
// The tokens of the text form format, each with the line it starts on. Strings come decoded
// (quoted parts, #nn character codes as UTF-8), binary values { hex } come as their bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace classlib {

// Objects and nested property names deeper than this are refused, by the reader and the writer.
inline constexpr int MaxFormNesting = 64;

// "Line 4: " — the prefix of every message about a place in a form text.
std::string FormLinePrefix(int line);

enum class TFormTokenKind { EndOfText, Identifier, Integer, String, Binary, Symbol };

struct TFormToken {
    TFormTokenKind Kind = TFormTokenKind::EndOfText;
    int Line = 1;
    std::string Text;                // identifier, decoded string, or the symbol character
    std::int64_t Integer = 0;        // Integer
    std::vector<std::uint8_t> Bytes; // Binary

    bool IsSymbol(char c) const { return Kind == TFormTokenKind::Symbol && Text[0] == c; }
    // An identifier equal to the keyword, ASCII case-insensitive.
    bool IsKeyword(std::string_view keyword) const;
};

class TFormLexer {
public:
    explicit TFormLexer(std::string_view text) : FText(text) {}

    // The next token; EndOfText once the text is used up. Raises Exception naming the line for
    // an unterminated string or binary value, a bad character code, hex digit or number.
    TFormToken Next();
    // The next token without consuming it.
    const TFormToken& Peek();

private:
    TFormToken Scan();
    void SkipBlanks();
    void ScanIdentifier(TFormToken& token);
    void ScanInteger(TFormToken& token);
    void ScanString(TFormToken& token);
    void ScanQuoted(std::string& out);
    void ScanCharCode(std::string& out);
    void ScanBinary(TFormToken& token);
    [[noreturn]] void Fail(const std::string& what) const;

    std::string_view FText;
    std::size_t FPos = 0;
    int FLine = 1;
    bool FPeeked = false;
    TFormToken FPeek;
};

} // namespace classlib
