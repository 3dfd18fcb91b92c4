#include "classlib/FormLexer.h"

#include "classlib/SysUtils.h"

#include <optional>

namespace classlib {

namespace {

bool isIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isIdentChar(char c) {
    return isIdentStart(c) || isDigit(c);
}
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string describeChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 32 && byte < 127)
        return std::string("'") + c + "'";
    std::string text = "#"; // built in steps: GCC 12 misreports "#" + to_string at -O3
    text += std::to_string(byte);
    return text;
}

} // namespace

std::string FormLinePrefix(int line) {
    return "Line " + std::to_string(line) + ": ";
}

bool TFormToken::IsKeyword(std::string_view keyword) const {
    return Kind == TFormTokenKind::Identifier && AsciiEqualsNoCase(Text, keyword);
}

TFormToken TFormLexer::Next() {
    if (FPeeked) {
        FPeeked = false;
        return std::move(FPeek);
    }
    return Scan();
}

const TFormToken& TFormLexer::Peek() {
    if (!FPeeked) {
        FPeek = Scan();
        FPeeked = true;
    }
    return FPeek;
}

void TFormLexer::Fail(const std::string& what) const {
    throw Exception(FormLinePrefix(FLine) + what);
}

void TFormLexer::SkipBlanks() {
    while (FPos < FText.size()) {
        const char c = FText[FPos];
        if (c == '\n')
            ++FLine;
        else if (c != ' ' && c != '\t' && c != '\r')
            return;
        ++FPos;
    }
}

TFormToken TFormLexer::Scan() {
    SkipBlanks();
    TFormToken token;
    token.Line = FLine;
    if (FPos == FText.size())
        return token;
    const char c = FText[FPos];
    if (isIdentStart(c))
        ScanIdentifier(token);
    else if (isDigit(c) || c == '$' ||
             (c == '-' && FPos + 1 < FText.size() &&
              (isDigit(FText[FPos + 1]) || FText[FPos + 1] == '$')))
        ScanInteger(token);
    else if (c == '\'' || c == '#')
        ScanString(token);
    else if (c == '{')
        ScanBinary(token);
    else if (std::string_view("=:[](),+.").find(c) != std::string_view::npos) {
        token.Kind = TFormTokenKind::Symbol;
        token.Text = std::string(1, c);
        ++FPos;
    } else
        Fail("invalid character " + describeChar(c));
    return token;
}

void TFormLexer::ScanIdentifier(TFormToken& token) {
    const std::size_t start = FPos;
    while (FPos < FText.size() && isIdentChar(FText[FPos]))
        ++FPos;
    token.Kind = TFormTokenKind::Identifier;
    token.Text = std::string(FText.substr(start, FPos - start));
}

void TFormLexer::ScanInteger(TFormToken& token) {
    const bool negative = FText[FPos] == '-';
    if (negative)
        ++FPos;
    const bool hex = FText[FPos] == '$';
    if (hex)
        ++FPos;
    const std::size_t start = FPos;
    while (FPos < FText.size() && (hex ? hexValue(FText[FPos]) >= 0 : isDigit(FText[FPos])))
        ++FPos;
    if (start == FPos)
        Fail("hex digit expected");
    // Hex numbers give their 64-bit pattern, as colours and flags are written that way.
    const std::optional<std::uint64_t> magnitude =
        ParseDigits(FText.substr(start, FPos - start), hex ? 16 : 10);
    const std::uint64_t limit =
        hex ? UINT64_MAX : static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0);
    if (!magnitude || *magnitude > limit)
        Fail("integer out of range");
    token.Kind = TFormTokenKind::Integer;
    token.Integer = negative ? static_cast<std::int64_t>(0 - *magnitude)
                             : static_cast<std::int64_t>(*magnitude);
}

void TFormLexer::ScanString(TFormToken& token) {
    token.Kind = TFormTokenKind::String;
    while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
        if (FText[FPos] == '\'')
            ScanQuoted(token.Text);
        else
            ScanCharCode(token.Text);
    }
}

void TFormLexer::ScanQuoted(std::string& out) {
    ++FPos; // the opening quote
    for (;;) {
        if (FPos == FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
            Fail("unterminated string");
        const char c = FText[FPos++];
        if (c != '\'') {
            out += c;
        } else if (FPos < FText.size() && FText[FPos] == '\'') {
            out += '\'';
            ++FPos;
        } else {
            return;
        }
    }
}

void TFormLexer::ScanCharCode(std::string& out) {
    ++FPos; // '#'
    const bool hex = FPos < FText.size() && FText[FPos] == '$';
    if (hex)
        ++FPos;
    const std::size_t start = FPos;
    while (FPos < FText.size() && (hex ? hexValue(FText[FPos]) >= 0 : isDigit(FText[FPos])))
        ++FPos;
    const std::string_view digits = FText.substr(start, FPos - start);
    const std::optional<std::uint64_t> code = ParseDigits(digits, hex ? 16 : 10);
    if (!code || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF))
        Fail("invalid character code #" + std::string(digits));
    appendUtf8(out, static_cast<std::uint32_t>(*code));
}

void TFormLexer::ScanBinary(TFormToken& token) {
    token.Kind = TFormTokenKind::Binary;
    ++FPos; // '{'
    int high = -1;
    for (;;) {
        SkipBlanks();
        if (FPos == FText.size())
            throw Exception(FormLinePrefix(token.Line) + "unterminated binary value");
        const char c = FText[FPos++];
        if (c == '}')
            break;
        const int nibble = hexValue(c);
        if (nibble < 0)
            Fail("hex digit expected, found " + describeChar(c));
        if (high < 0) {
            high = nibble;
        } else {
            token.Bytes.push_back(static_cast<std::uint8_t>(high << 4 | nibble));
            high = -1;
        }
    }
    if (high >= 0)
        Fail("odd number of hex digits in binary value");
}

} // namespace classlib
