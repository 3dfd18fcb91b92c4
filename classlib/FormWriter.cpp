#include "classlib/FormStream.h"

#include "classlib/Component.h"
#include "classlib/FormLexer.h"
#include "classlib/Streams.h"
#include "classlib/TypInfo.h"

#include <algorithm>
#include <span>

namespace classlib {

namespace {

constexpr std::size_t StringPieceBytes = 64;
constexpr std::size_t BinaryLineBytes = 32; // 64 hex digits

// Collects the binary properties that an object wants stored.
class TBinaryPropCollector : public TFiler {
public:
    struct TEntry {
        std::string Name;
        std::vector<std::uint8_t> Bytes;
    };
    void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>&,
                              const std::function<void(TStream&)>& writeData,
                              bool hasData) override {
        if (!hasData)
            return;
        TMemoryStream stream;
        writeData(stream);
        Entries.push_back({name, stream.Release()});
    }
    std::vector<TEntry> Entries;
};

// 'it''s'#13#10'next': printable runs quoted, control characters as codes between them.
std::string quote(std::string_view text) {
    if (text.empty())
        return "''";
    std::string out;
    bool quoted = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 32 || byte == 127;
        if (control == quoted) {
            out += '\'';
            quoted = !quoted;
        }
        if (control)
            out += '#' + std::to_string(byte);
        else
            out += (c == '\'') ? std::string("''") : std::string(1, c);
    }
    if (quoted)
        out += '\'';
    return out;
}

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A long string in quoted pieces of about StringPieceBytes, never cut inside a UTF-8 sequence.
std::vector<std::string> quotedPieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i - start >= StringPieceBytes && !isUtf8Continuation(text[i])) {
            pieces.push_back(quote(text.substr(start, i - start)));
            start = i;
        }
    }
    pieces.push_back(quote(text.substr(start)));
    return pieces;
}

std::string hexLine(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string line;
    for (const std::uint8_t b : bytes) {
        line += digits[b >> 4];
        line += digits[b & 0x0F];
    }
    return line;
}

const TPropInfo* componentNameProp() {
    static const TPropInfo* prop = FindPublishedProp(TComponent::StaticClass(), "Name");
    return prop;
}

class TFormWriter {
public:
    TFormWriter(TComponent& root, TComponent* ancestor) : FRoot(root), FAncestorRoot(ancestor) {}

    std::string Write() {
        WriteComponent(FRoot, FAncestorRoot, 0);
        return std::move(FOut);
    }

private:
    void WriteComponent(TComponent& component, TComponent* ancestor, int level);
    TComponent* AncestorOf(const TComponent& child) const;
    void WriteProperties(TPersistent& object, TPersistent* ancestor, const std::string& prefix,
                         int indent, int nesting);
    void WriteProperty(TPersistent& object, TPersistent* ancestor, const TPropInfo& prop,
                       const std::string& prefix, int indent, int nesting);
    void WriteValue(const std::string& name, const TValue& value, int indent);
    void WritePieces(const std::vector<std::string>& pieces, int indent, std::string_view tail);
    void WriteBinary(const std::string& name, std::span<const std::uint8_t> bytes, int indent);
    void WriteLine(int indent, std::string_view text);

    TComponent& FRoot;
    TComponent* FAncestorRoot;
    std::string FOut;
};

void TFormWriter::WriteLine(int indent, std::string_view text) {
    FOut.append(static_cast<std::size_t>(indent), ' ').append(text).append("\n");
}

void TFormWriter::WriteComponent(TComponent& component, TComponent* ancestor, int level) {
    if (level >= MaxFormNesting)
        throw Exception("Cannot write " + component.Name() + ": objects nested more than " +
                        std::to_string(MaxFormNesting) + " levels deep");
    const int indent = 2 * level;
    WriteLine(indent, (ancestor ? "inherited " : "object ") + component.Name() + ": " +
                          component.ClassName());
    WriteProperties(component, ancestor, "", indent + 2, 0);
    component.GetChildren(
        [&](TComponent* child) { WriteComponent(*child, AncestorOf(*child), level + 1); }, &FRoot);
    WriteLine(indent, "end");
}

TComponent* TFormWriter::AncestorOf(const TComponent& child) const {
    if (!FAncestorRoot)
        return nullptr;
    TComponent* counterpart = FAncestorRoot->FindComponent(child.Name());
    return counterpart && &counterpart->ClassType() == &child.ClassType() ? counterpart : nullptr;
}

void TFormWriter::WriteProperties(TPersistent& object, TPersistent* ancestor,
                                  const std::string& prefix, int indent, int nesting) {
    if (nesting >= MaxFormNesting)
        throw Exception("Cannot write " + prefix + ": properties nested more than " +
                        std::to_string(MaxFormNesting) + " levels deep");
    for (const TPropInfo* prop : PublishedProps(object.ClassType())) {
        // A component's name is written in its object line.
        if (prop == componentNameProp() || (prop->Stored && !prop->Stored(object)))
            continue;
        WriteProperty(object, ancestor, *prop, prefix, indent, nesting);
    }
    TBinaryPropCollector filer;
    filer.SetAncestor(ancestor);
    object.DefineProperties(filer);
    for (const auto& entry : filer.Entries)
        WriteBinary(prefix + entry.Name, entry.Bytes, indent);
}

void TFormWriter::WriteProperty(TPersistent& object, TPersistent* ancestor, const TPropInfo& prop,
                                const std::string& prefix, int indent, int nesting) {
    const std::string name = prefix + prop.Name;
    switch (prop.Kind) {
    case TPropKind::Class: {
        if (TPersistent* nested = prop.GetObject(object))
            WriteProperties(*nested, ancestor ? prop.GetObject(*ancestor) : nullptr, name + ".",
                            indent, nesting + 1);
        return;
    }
    case TPropKind::Method: {
        // Only handlers that the root publishes can be bound again when the form is read.
        const std::string method = prop.GetMethodName(object);
        if (method.empty() || !FRoot.FindMethod(method) ||
            (ancestor && prop.GetMethodName(*ancestor) == method))
            return;
        WriteLine(indent, name + " = " + method);
        return;
    }
    default: {
        const TValue value = prop.Get(object);
        const bool inherited =
            ancestor ? value == prop.Get(*ancestor) : prop.Default && value == *prop.Default;
        if (!inherited)
            WriteValue(name, value, indent);
        return;
    }
    }
}

void TFormWriter::WriteValue(const std::string& name, const TValue& value, int indent) {
    const std::string head = name + " = ";
    if (const auto* n = std::get_if<std::int64_t>(&value)) {
        WriteLine(indent, head + std::to_string(*n));
    } else if (const auto* b = std::get_if<bool>(&value)) {
        WriteLine(indent, head + (*b ? "True" : "False"));
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        const auto pieces = quotedPieces(*s);
        if (pieces.size() == 1) {
            WriteLine(indent, head + pieces.front());
        } else {
            WriteLine(indent, name + " =");
            WritePieces(pieces, indent + 2, "");
        }
    } else if (const auto* id = std::get_if<TIdent>(&value)) {
        WriteLine(indent, head + id->Name);
    } else if (const auto* set = std::get_if<TSetValue>(&value)) {
        std::string text = head + "[";
        for (std::size_t i = 0; i < set->Names.size(); ++i)
            text += (i ? ", " : "") + set->Names[i];
        WriteLine(indent, text + "]");
    } else if (const auto* list = std::get_if<TStringsValue>(&value)) {
        if (list->Items.empty()) {
            WriteLine(indent, head + "()");
            return;
        }
        WriteLine(indent, head + "(");
        for (std::size_t i = 0; i < list->Items.size(); ++i)
            WritePieces(quotedPieces(list->Items[i]), indent + 2,
                        i + 1 == list->Items.size() ? ")" : "");
    }
}

void TFormWriter::WritePieces(const std::vector<std::string>& pieces, int indent,
                              std::string_view tail) {
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        WriteLine(indent, pieces[i] + " +");
    WriteLine(indent, pieces.back() + std::string(tail));
}

void TFormWriter::WriteBinary(const std::string& name, std::span<const std::uint8_t> bytes,
                              int indent) {
    if (bytes.empty()) {
        WriteLine(indent, name + " = {}");
        return;
    }
    WriteLine(indent, name + " = {");
    for (std::size_t at = 0; at < bytes.size(); at += BinaryLineBytes) {
        const auto line = bytes.subspan(at, std::min(BinaryLineBytes, bytes.size() - at));
        const bool last = at + line.size() == bytes.size();
        WriteLine(indent + 2, hexLine(line) + (last ? "}" : ""));
    }
}

} // namespace

std::string WriteComponentToText(TComponent& root, TComponent* ancestor) {
    return TFormWriter(root, ancestor).Write();
}

} // namespace classlib
