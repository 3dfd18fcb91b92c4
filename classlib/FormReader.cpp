#include "classlib/FormStream.h"

#include "classlib/Component.h"
#include "classlib/FormLexer.h"
#include "classlib/Streams.h"
#include "classlib/TypInfo.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace classlib {

namespace {

[[noreturn]] void failAt(int line, const std::string& what) {
    throw Exception(FormLinePrefix(line) + what);
}

// Runs a call into a component or property and gives its failure the line it came from.
template <class F> decltype(auto) atLine(int line, F&& call) {
    try {
        return call();
    } catch (const Exception& e) {
        throw Exception(FormLinePrefix(line) + e.Message());
    }
}

// Asks an object for its binary properties and keeps the read function of the one named.
class TBinaryPropFinder : public TFiler {
public:
    explicit TBinaryPropFinder(std::string_view name) : FName(name) {}
    void DefineBinaryProperty(const std::string& name,
                              const std::function<void(TStream&)>& readData,
                              const std::function<void(TStream&)>&, bool) override {
        if (AsciiEqualsNoCase(name, FName))
            ReadData = readData;
    }
    std::function<void(TStream&)> ReadData;

private:
    std::string FName;
};

struct TObjectHeader {
    bool Inherited = false;
    std::string Name;
    std::string ClassName;
    int Line = 1;
};

const TClassInfo& creatableClass(const TObjectHeader& header) {
    const TClassInfo* info = FindClass(header.ClassName);
    if (!info)
        failAt(header.Line, "unknown class '" + header.ClassName + "'");
    if (!info->Create)
        failAt(header.Line, "class " + info->Name + " cannot be created from a form");
    return *info;
}

class TFormReader {
public:
    explicit TFormReader(std::string_view text) : FLexer(text) {}

    TObjectHeader ReadHeader();
    // Reads the body of the root's block and the rest of the text, then calls Loaded on every
    // component read. On failure, frees the components it created and raises.
    void Read(TComponent& root, const TObjectHeader& header);

private:
    TObjectHeader ReadHeaderAfter(const TFormToken& keyword);
    void ReadObjects(TComponent& root);
    TComponent& BeginChild(const TObjectHeader& header, TComponent& parent);
    void BeginReading(TComponent& component);
    void Abandon();

    void ReadProperty(TComponent& component, const TFormToken& first);
    void ReadValue(TPersistent& target, const TPropInfo& prop, int line);
    void ReadBinary(const TBinaryPropFinder& finder, int line);
    std::string ReadString(const char* expected);
    TIdent ReadIdentifier(const TPropInfo& prop);
    TSetValue ReadSet(const TPropInfo& prop);
    TStringsValue ReadStrings();

    TFormToken Expect(TFormTokenKind kind, const char* expected);
    void ExpectSymbol(char symbol);

    TFormLexer FLexer;
    TComponent* FRoot = nullptr;
    std::vector<TComponent*> FRead;    // every component read, in order
    std::vector<TComponent*> FCreated; // those this reader created
    // The root's components by upper-cased name, so that big forms stay linear.
    std::unordered_map<std::string, TComponent*> FByName;
};

TFormToken TFormReader::Expect(TFormTokenKind kind, const char* expected) {
    TFormToken token = FLexer.Next();
    if (token.Kind != kind)
        failAt(token.Line, expected);
    return token;
}

void TFormReader::ExpectSymbol(char symbol) {
    const TFormToken token = FLexer.Next();
    if (!token.IsSymbol(symbol))
        failAt(token.Line, std::string("'") + symbol + "' expected");
}

TObjectHeader TFormReader::ReadHeader() {
    const TFormToken keyword = FLexer.Next();
    if (!keyword.IsKeyword("object") && !keyword.IsKeyword("inherited"))
        failAt(keyword.Line, "'object' expected");
    return ReadHeaderAfter(keyword);
}

TObjectHeader TFormReader::ReadHeaderAfter(const TFormToken& keyword) {
    TObjectHeader header;
    header.Inherited = keyword.IsKeyword("inherited");
    header.Line = keyword.Line;
    header.Name = Expect(TFormTokenKind::Identifier, "component name expected").Text;
    ExpectSymbol(':');
    header.ClassName = Expect(TFormTokenKind::Identifier, "class name expected").Text;
    return header;
}

void TFormReader::Read(TComponent& root, const TObjectHeader& header) {
    FRoot = &root;
    try {
        for (TComponent* c : root.Components())
            FByName.emplace(AsciiUpperCase(c->Name()), c);
        BeginReading(root);
        atLine(header.Line, [&] { root.SetName(header.Name); });
        ReadObjects(root);
        const TFormToken rest = FLexer.Next();
        if (rest.Kind != TFormTokenKind::EndOfText)
            failAt(rest.Line, "end of text expected");
        for (TComponent* c : FRead)
            c->SetState(TComponentStateFlag::Reading, false);
        for (TComponent* c : FRead)
            c->Loaded();
    } catch (...) {
        Abandon();
        throw;
    }
}

void TFormReader::BeginReading(TComponent& component) {
    component.SetState(TComponentStateFlag::Loading, true);
    component.SetState(TComponentStateFlag::Reading, true);
    FRead.push_back(&component);
}

void TFormReader::Abandon() {
    const std::unordered_set<TComponent*> created(FCreated.begin(), FCreated.end());
    for (TComponent* c : FRead) {
        if (!created.contains(c)) {
            c->SetState(TComponentStateFlag::Loading, false);
            c->SetState(TComponentStateFlag::Reading, false);
        }
    }
    // Last created first, as an owner destroys its components.
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
        delete *it;
    FCreated.clear();
}

void TFormReader::ReadObjects(TComponent& root) {
    // An explicit stack instead of recursion, so that deep nesting is refused, not a crash.
    std::vector<TComponent*> open{&root};
    while (!open.empty()) {
        const TFormToken token = FLexer.Next();
        if (token.IsKeyword("end")) {
            open.pop_back();
        } else if (token.IsKeyword("object") || token.IsKeyword("inherited")) {
            if (open.size() >= MaxFormNesting)
                failAt(token.Line, "objects nested more than " + std::to_string(MaxFormNesting) +
                                       " levels deep");
            open.push_back(&BeginChild(ReadHeaderAfter(token), *open.back()));
        } else if (token.Kind == TFormTokenKind::Identifier) {
            ReadProperty(*open.back(), token);
        } else {
            failAt(token.Line, "property name, 'object' or 'end' expected");
        }
    }
}

TComponent& TFormReader::BeginChild(const TObjectHeader& header, TComponent& parent) {
    const std::string key = AsciiUpperCase(header.Name);
    const auto found = FByName.find(key);
    if (header.Inherited) {
        if (found == FByName.end())
            failAt(header.Line, "inherited component '" + header.Name + "' not found");
        TComponent& existing = *found->second;
        if (!AsciiEqualsNoCase(existing.ClassName(), header.ClassName))
            failAt(header.Line, "inherited component '" + header.Name + "' is a " +
                                    existing.ClassName() + ", not a " + header.ClassName);
        BeginReading(existing);
        return existing;
    }
    if (found != FByName.end())
        failAt(header.Line, "a component named '" + header.Name + "' already exists");
    const TClassInfo& info = creatableClass(header);
    TComponent* child = atLine(header.Line, [&] { return info.Create(FRoot); });
    FCreated.push_back(child);
    FByName.emplace(key, child);
    BeginReading(*child);
    atLine(header.Line, [&] {
        child->SetName(header.Name);
        child->SetParentComponent(&parent);
    });
    return *child;
}

void TFormReader::ReadProperty(TComponent& component, const TFormToken& first) {
    const int line = first.Line;
    std::vector<std::string> path{first.Text};
    std::string fullName = first.Text;
    while (FLexer.Peek().IsSymbol('.')) {
        FLexer.Next();
        path.push_back(Expect(TFormTokenKind::Identifier, "identifier expected").Text);
        fullName += "." + path.back();
    }
    ExpectSymbol('=');

    const auto unknown = [&] {
        failAt(line, "unknown property '" + fullName + "' of " + component.ClassName());
    };
    // Every name but the last is a nested persistent that holds the next.
    TPersistent* target = &component;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const TPropInfo* prop = FindPublishedProp(target->ClassType(), path[i]);
        if (!prop || prop->Kind != TPropKind::Class)
            unknown();
        target = atLine(line, [&] { return prop->GetObject(*target); });
        if (!target)
            failAt(line, "property '" + fullName + "' of " + component.ClassName() +
                             " has no object to set");
    }
    if (const TPropInfo* prop = FindPublishedProp(target->ClassType(), path.back())) {
        if (prop->Kind == TPropKind::Class)
            failAt(line, "property '" + fullName + "' of " + component.ClassName() +
                             " is an object; set its properties by dotted names");
        ReadValue(*target, *prop, line);
        return;
    }
    TBinaryPropFinder finder(path.back());
    atLine(line, [&] { target->DefineProperties(finder); });
    if (!finder.ReadData)
        unknown();
    ReadBinary(finder, line);
}

void TFormReader::ReadValue(TPersistent& target, const TPropInfo& prop, int line) {
    TValue value;
    switch (prop.Kind) {
    case TPropKind::Integer: {
        // An identifier is passed on: a property may take named constants for numbers.
        const TFormToken token = FLexer.Next();
        if (token.Kind == TFormTokenKind::Integer)
            value = token.Integer;
        else if (token.Kind == TFormTokenKind::Identifier)
            value = TIdent{token.Text};
        else
            failAt(token.Line, "integer expected");
        break;
    }
    case TPropKind::Boolean: {
        const TFormToken token = FLexer.Next();
        if (!token.IsKeyword("True") && !token.IsKeyword("False"))
            failAt(token.Line, "True or False expected");
        value = token.IsKeyword("True");
        break;
    }
    case TPropKind::String:
        value = ReadString("string expected");
        break;
    case TPropKind::Enumeration:
        value = ReadIdentifier(prop);
        break;
    case TPropKind::Set:
        value = ReadSet(prop);
        break;
    case TPropKind::Strings:
        value = ReadStrings();
        break;
    case TPropKind::Method: {
        const std::string method = Expect(TFormTokenKind::Identifier, "method name expected").Text;
        atLine(line, [&] {
            const std::any* published = FRoot->FindMethod(method);
            if (!published)
                throw Exception("Method " + method + " not found in " + FRoot->ClassName());
            prop.SetMethod(target, *published, method);
        });
        return;
    }
    case TPropKind::Class:
        break; // refused by the caller
    }
    atLine(line, [&] { prop.Set(target, value); });
}

void TFormReader::ReadBinary(const TBinaryPropFinder& finder, int line) {
    TFormToken token = FLexer.Next();
    if (token.Kind != TFormTokenKind::Binary)
        failAt(token.Line, "binary value { ... } expected");
    TMemoryStream stream;
    stream.Adopt(std::move(token.Bytes));
    atLine(line, [&] { finder.ReadData(stream); });
}

std::string TFormReader::ReadString(const char* expected) {
    std::string text = Expect(TFormTokenKind::String, expected).Text;
    while (FLexer.Peek().IsSymbol('+')) {
        FLexer.Next();
        text += Expect(TFormTokenKind::String, "string expected after '+'").Text;
    }
    return text;
}

TIdent TFormReader::ReadIdentifier(const TPropInfo& prop) {
    const TFormToken token = Expect(TFormTokenKind::Identifier, "identifier expected");
    if (prop.Enum && !prop.Enum->OrdinalOf(token.Text))
        failAt(token.Line, "unknown identifier '" + token.Text + "' of " + prop.Enum->TypeName);
    return TIdent{token.Text};
}

TSetValue TFormReader::ReadSet(const TPropInfo& prop) {
    ExpectSymbol('[');
    TSetValue set;
    if (FLexer.Peek().IsSymbol(']')) {
        FLexer.Next();
        return set;
    }
    for (;;) {
        set.Names.push_back(ReadIdentifier(prop).Name);
        const TFormToken token = FLexer.Next();
        if (token.IsSymbol(']'))
            return set;
        if (!token.IsSymbol(','))
            failAt(token.Line, "',' or ']' expected");
    }
}

TStringsValue TFormReader::ReadStrings() {
    ExpectSymbol('(');
    TStringsValue list;
    while (!FLexer.Peek().IsSymbol(')'))
        list.Items.push_back(ReadString("string or ')' expected"));
    FLexer.Next();
    return list;
}

} // namespace

TComponent* ReadComponentFromText(std::string_view text, TComponent* owner) {
    TFormReader reader(text);
    const TObjectHeader header = reader.ReadHeader();
    const TClassInfo& info = creatableClass(header);
    std::unique_ptr<TComponent> root(atLine(header.Line, [&] { return info.Create(owner); }));
    reader.Read(*root, header);
    return root.release();
}

void ReadRootFromText(std::string_view text, TComponent& root) {
    TFormReader reader(text);
    const TObjectHeader header = reader.ReadHeader();
    if (!AsciiEqualsNoCase(header.ClassName, root.ClassName()))
        failAt(header.Line, "the form is a " + header.ClassName + ", not a " + root.ClassName());
    reader.Read(root, header);
}

} // namespace classlib
