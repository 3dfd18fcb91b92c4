#include "classlib/FormStream.h"

#include "classlib/Component.h"
#include "classlib/Streams.h"
#include "classlib/TypInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace classlib;

namespace {

enum class TTestMode { tmOff, tmOn, tmAuto };

} // namespace

template <> struct classlib::TEnumTraits<TTestMode> {
    static const TEnumInfo& Info() {
        static const TEnumInfo info{"TTestMode", {"tmOff", "tmOn", "tmAuto"}};
        return info;
    }
};

namespace {

// A nested persistent with a published integer and a binary property "Data".
class TTestInner : public TPersistent {
public:
    static const TClassInfo& StaticClass() {
        static const TClassInfo info{"TTestInner",
                                     &TPersistent::StaticClass(),
                                     {MakeFieldProp<TTestInner, int>("Size", &TTestInner::Size, 0)},
                                     {}};
        return info;
    }
    const TClassInfo& ClassType() const override { return StaticClass(); }

    void DefineProperties(TFiler& filer) override {
        const auto* ancestor = static_cast<const TTestInner*>(filer.Ancestor());
        filer.DefineBinaryProperty(
            "Data",
            [this](TStream& stream) {
                Data.resize(static_cast<std::size_t>(stream.Size()));
                stream.ReadBuffer(Data.data(), stream.Size());
                if (!Data.empty() && Data[0] == 0xBA)
                    throw Exception("Bad data");
            },
            [this](TStream& stream) {
                stream.WriteBuffer(Data.data(), static_cast<std::int64_t>(Data.size()));
            },
            ancestor ? ancestor->Data != Data : !Data.empty());
    }

    int Size = 0;
    std::vector<std::uint8_t> Data;
};

std::vector<std::string> gLoadedLog;

// A component with one published property of every kind. Nested objects in a form become
// its children, as controls become children of their parent control.
class TTestItem : public TComponent {
public:
    static inline int Live = 0;

    explicit TTestItem(TComponent* owner) : TComponent(owner) { ++Live; }
    ~TTestItem() override { --Live; }

    static const TClassInfo& StaticClass() {
        using T = TTestItem;
        static const TClassInfo info{
            "TTestItem",
            &TComponent::StaticClass(),
            {MakeProp<T, int>("Count", &T::Count, &T::SetCount, 0),
             MakeFieldProp<T, bool>("Enabled", &T::Enabled, true),
             MakeFieldProp<T, std::string>("Caption", &T::Caption, std::string()),
             MakeFieldProp<T, TTestMode>("Mode", &T::Mode, TTestMode::tmOff),
             MakeFieldProp<T, std::set<TTestMode>>("Options", &T::Options, std::set<TTestMode>()),
             MakeFieldProp<T, std::vector<std::string>>("Lines", &T::Lines,
                                                        std::vector<std::string>()),
             MakeFieldProp<T, bool>("ParentShowHint", &T::ParentShowHint, true), ShowHintProp(),
             MakeObjectProp<T, TTestInner>("Inner", [](T& t) { return &t.Inner; }),
             MakeEventProp<T>("OnPing", &T::OnPing)},
            [](TComponent* owner) { return new TTestItem(owner); }};
        return info;
    }
    const TClassInfo& ClassType() const override { return StaticClass(); }

    int Count() const { return FCount; }
    void SetCount(int value) {
        FCount = value;
        CountSetWhileReading = IsLoading() && HasState(TComponentStateFlag::Reading);
    }

    void Loaded() override {
        // Logs what this component sees of the whole form at that moment.
        TComponent* root =
            Owner() && Owner()->InheritsFrom(TTestItem::StaticClass()) ? Owner() : this;
        int total = static_cast<TTestItem*>(root)->Count();
        for (TComponent* c : root->Components())
            total += static_cast<TTestItem*>(c)->Count();
        gLoadedLog.push_back(Name() + " " + std::to_string(total) +
                             (HasState(TComponentStateFlag::Reading) ? " reading" : ""));
        TComponent::Loaded();
    }

    TComponent* GetParentComponent() const override { return FParent; }
    void SetParentComponent(TComponent* parent) override { FParent = parent; }
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override {
        for (TComponent* c : root->Components())
            if (c->GetParentComponent() == this)
                proc(c);
    }

    bool Enabled = true;
    std::string Caption;
    TTestMode Mode = TTestMode::tmOff;
    std::set<TTestMode> Options;
    std::vector<std::string> Lines;
    bool ParentShowHint = true;
    bool ShowHint = false;
    TTestInner Inner;
    TNotifyEvent OnPing;
    bool CountSetWhileReading = false;

private:
    static TPropInfo ShowHintProp() {
        TPropInfo prop = MakeFieldProp<TTestItem, bool>("ShowHint", &TTestItem::ShowHint);
        prop.Stored = [](const TObject& o) {
            return !static_cast<const TTestItem&>(o).ParentShowHint;
        };
        return prop;
    }

    int FCount = 0;
    TComponent* FParent = nullptr;
};

class TTestForm : public TTestItem {
public:
    explicit TTestForm(TComponent* owner) : TTestItem(owner) {
        PublishMethod("ItemPing", this, &TTestForm::ItemPing);
        PublishMethod("BadSignature", this, &TTestForm::BadSignature);
    }
    static const TClassInfo& StaticClass() {
        static const TClassInfo info{"TTestForm",
                                     &TTestItem::StaticClass(),
                                     {},
                                     [](TComponent* owner) { return new TTestForm(owner); }};
        return info;
    }
    const TClassInfo& ClassType() const override { return StaticClass(); }

    void ItemPing(TObject* sender) { Pinged = sender; }
    void BadSignature(int) {}
    TObject* Pinged = nullptr;
};

class FormStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterClass(TTestItem::StaticClass());
        RegisterClass(TTestForm::StaticClass());
        gLoadedLog.clear();
    }

    static std::unique_ptr<TTestForm> Read(const std::string& text) {
        return std::unique_ptr<TTestForm>(
            static_cast<TTestForm*>(ReadComponentFromText(text, nullptr)));
    }
    static TTestItem& Item(TComponent& root, const std::string& name) {
        return *static_cast<TTestItem*>(root.FindComponent(name));
    }
};

// Canonical texts: reading then writing gives them back unchanged.
const char* const RoundTrips[] = {
    "object Form1: TTestForm\n"
    "end\n",

    "object Form1: TTestForm\n"
    "  Count = -11\n"
    "  Enabled = False\n"
    "  Caption = 'It''s'#13#10'ok'\n"
    "  Mode = tmAuto\n"
    "  Options = [tmOn, tmAuto]\n"
    "  Lines = (\n"
    "    'Europe'\n"
    "    ''\n"
    "    'Z\xC3\xBCrich')\n"
    "  ParentShowHint = False\n"
    "  ShowHint = True\n"
    "  Inner.Size = 3\n"
    "  Inner.Data = {\n"
    "    0001FF}\n"
    "  OnPing = ItemPing\n"
    "end\n",

    "object Form1: TTestForm\n"
    "  Caption =\n"
    "    '0123456789012345678901234567890123456789012345678901234567890123' +\n"
    "    'tail'\n"
    "  Lines = (\n"
    "    'short'\n"
    "    '0123456789012345678901234567890123456789012345678901234567890123' +\n"
    "    'x')\n"
    "  Inner.Data = {\n"
    "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
    "    2021}\n"
    "end\n",

    "object Form1: TTestForm\n"
    "  object A: TTestItem\n"
    "    Count = 1\n"
    "    object A1: TTestItem\n"
    "      OnPing = ItemPing\n"
    "      object A11: TTestItem\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object B: TTestItem\n"
    "    Mode = tmOn\n"
    "  end\n"
    "end\n",
};

class FormRoundTripTest : public FormStreamTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(FormRoundTripTest, WritesBackWhatItRead) {
    const auto form = Read(GetParam());
    EXPECT_EQ(WriteComponentToText(*form), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, FormRoundTripTest, ::testing::ValuesIn(RoundTrips));

TEST_F(FormStreamTest, EventsAreBoundToTheRootsMethods) {
    const auto form = Read("object Form1: TTestForm\n"
                           "  object A: TTestItem\n"
                           "    onping = ItemPing\n"
                           "  end\n"
                           "end\n");
    TTestItem& a = Item(*form, "A");
    ASSERT_TRUE(a.OnPing.Assigned());
    a.OnPing(&a);
    EXPECT_EQ(form->Pinged, &a);
    EXPECT_EQ(a.GetParentComponent(), form.get());
    EXPECT_EQ(a.Owner(), form.get());
}

// Other spellings the reader accepts, and the canonical lines they are written back as.
struct TSpelling {
    const char* Input;
    const char* Written;
};

const TSpelling Spellings[] = {
    {"count = $1F", "  Count = 31\n"},
    {"Count = -$10", "  Count = -16\n"},
    {"enabled = false", "  Enabled = False\n"},
    {"Caption = 'a' +\n    'b'#65", "  Caption = 'abA'\n"},
    {"Caption = #$41#200#8364'x'", "  Caption = 'A\xC3\x88\xE2\x82\xACx'\n"},
    {"mode = TMAUTO", "  Mode = tmAuto\n"},
    {"Options = []", ""},
    {"Options = [tmauto,tmOn]", "  Options = [tmOn, tmAuto]\n"},
    {"Lines = ( 'a' 'b' )", "  Lines = (\n    'a'\n    'b')\n"},
    {"Lines = ()", ""},
    {"ShowHint = True", ""}, // stored only while ParentShowHint is False
    {"INNER.SIZE = 2", "  Inner.Size = 2\n"},
    {"Inner.Data = { 0a 0B\n  0c }", "  Inner.Data = {\n    0A0B0C}\n"},
    {"Inner.Data = {}", ""},
};

class FormSpellingTest : public FormStreamTest, public ::testing::WithParamInterface<TSpelling> {};

TEST_P(FormSpellingTest, IsReadAsItsCanonicalForm) {
    const auto form =
        Read(std::string("object Form1: TTestForm\n  ") + GetParam().Input + "\nend\n");
    EXPECT_EQ(WriteComponentToText(*form),
              std::string("object Form1: TTestForm\n") + GetParam().Written + "end\n");
}

INSTANTIATE_TEST_SUITE_P(Values, FormSpellingTest, ::testing::ValuesIn(Spellings));

TEST_F(FormStreamTest, ValuesSurviveWriteReadWrite) {
    TTestForm form(nullptr);
    form.SetName("Form1");
    std::string caption = "\x01'q''\x7f#";
    for (int i = 0; i < 40; ++i)
        caption += "\xC3\xA9"; // pieces must not cut a UTF-8 sequence in two
    form.Caption = caption;
    form.SetCount(INT_MIN);
    form.Lines = {"", "a'b", "\t", std::string(150, 'x')};
    for (int i = 0; i < 100; ++i)
        form.Inner.Data.push_back(static_cast<std::uint8_t>(i * 7));
    auto* a = new TTestItem(&form);
    a->SetName("A");
    a->SetParentComponent(&form);
    a->OnPing = TNotifyEvent(&form, &TTestForm::ItemPing, "ItemPing");
    auto* b = new TTestItem(&form);
    b->SetName("B");
    b->SetParentComponent(&form);
    // Handlers the root does not publish by that name cannot be stored.
    b->OnPing = TNotifyEvent([](TObject*) {});
    a->Inner.Size = 9;

    const std::string text = WriteComponentToText(form);
    const auto read = Read(text);
    EXPECT_EQ(WriteComponentToText(*read), text);
    EXPECT_EQ(read->Caption, caption);
    EXPECT_EQ(read->Count(), INT_MIN);
    EXPECT_EQ(read->Lines, form.Lines);
    EXPECT_EQ(read->Inner.Data, form.Inner.Data);
    EXPECT_EQ(Item(*read, "A").Inner.Size, 9);
    EXPECT_TRUE(Item(*read, "A").OnPing.Assigned());
    EXPECT_FALSE(Item(*read, "B").OnPing.Assigned());
}

TEST_F(FormStreamTest, LoadedRunsOnceForEachComponentAfterTheWholeFormIsRead) {
    const auto form = Read("object Form1: TTestForm\n"
                           "  Count = 1\n"
                           "  object A: TTestItem\n"
                           "    Count = 2\n"
                           "  end\n"
                           "  object B: TTestItem\n"
                           "    Count = 4\n"
                           "    object B1: TTestItem\n"
                           "      Count = 8\n"
                           "    end\n"
                           "  end\n"
                           "end\n");
    EXPECT_EQ(gLoadedLog, (std::vector<std::string>{"Form1 15", "A 15", "B 15", "B1 15"}));
    EXPECT_TRUE(form->CountSetWhileReading);
    EXPECT_TRUE(Item(*form, "B1").CountSetWhileReading);
    EXPECT_FALSE(form->IsLoading());
    EXPECT_FALSE(Item(*form, "B1").IsLoading());
}

TEST_F(FormStreamTest, ReadRootFromTextReadsIntoTheGivenRoot) {
    TTestForm form(nullptr);
    ReadRootFromText("object Main: TTestForm\n"
                     "  Count = 3\n"
                     "  object A: TTestItem\n"
                     "  end\n"
                     "end\n",
                     form);
    EXPECT_EQ(form.Name(), "Main");
    EXPECT_EQ(form.Count(), 3);
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(gLoadedLog, (std::vector<std::string>{"Main 3", "A 3"}));

    TTestForm other(nullptr);
    EXPECT_THROW(
        {
            try {
                ReadRootFromText("object Main: TTestItem\nend\n", other);
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Line 1: the form is a TTestItem, not a TTestForm");
                throw;
            }
        },
        Exception);
}

TEST_F(FormStreamTest, WritesOnlyWhatDiffersFromTheAncestor) {
    const char* const ancestorText = "object Form1: TTestForm\n"
                                     "  Inner.Data = {\n"
                                     "    0102}\n"
                                     "  object A: TTestItem\n"
                                     "    Count = 1\n"
                                     "    Caption = 'same'\n"
                                     "  end\n"
                                     "  object B: TTestItem\n"
                                     "    Inner.Data = {\n"
                                     "      0102}\n"
                                     "  end\n"
                                     "end\n";
    const auto ancestor = Read(ancestorText);
    const auto form = Read(ancestorText);
    Item(*form, "A").SetCount(0); // back to the default, but not the ancestor's value
    Item(*form, "B").Inner.Data = {3};
    auto* c = new TTestItem(form.get());
    c->SetName("C");
    c->SetParentComponent(form.get());
    c->SetCount(5);

    const std::string text = WriteComponentToText(*form, ancestor.get());
    EXPECT_EQ(text, "inherited Form1: TTestForm\n"
                    "  inherited A: TTestItem\n"
                    "    Count = 0\n"
                    "  end\n"
                    "  inherited B: TTestItem\n"
                    "    Inner.Data = {\n"
                    "      03}\n"
                    "  end\n"
                    "  object C: TTestItem\n"
                    "    Count = 5\n"
                    "  end\n"
                    "end\n");

    // Read over a fresh copy of the ancestor, the difference rebuilds the same form.
    const auto rebuilt = Read(ancestorText);
    ReadRootFromText(text, *rebuilt);
    EXPECT_EQ(WriteComponentToText(*rebuilt), WriteComponentToText(*form));
}

struct TMalformed {
    const char* Body; // the lines after "object Form1: TTestForm"
    const char* Message;
};

const TMalformed Malformed[] = {
    {"  object X: TNoSuch\n  end\nend\n", "Line 2: unknown class 'TNoSuch'"},
    {"  Foo = 1\nend\n", "Line 2: unknown property 'Foo' of TTestForm"},
    {"  Inner.Foo = 1\nend\n", "Line 2: unknown property 'Inner.Foo' of TTestForm"},
    {"  Count.Foo = 1\nend\n", "Line 2: unknown property 'Count.Foo' of TTestForm"},
    {"  object A: TTestItem\n    Foo = 1\n  end\nend\n",
     "Line 3: unknown property 'Foo' of TTestItem"},
    {"  Mode = tmNone\nend\n", "Line 2: unknown identifier 'tmNone' of TTestMode"},
    {"  Options = [tmOn, tmBad]\nend\n", "Line 2: unknown identifier 'tmBad' of TTestMode"},
    {"  Options = [tmOn tmAuto]\nend\n", "Line 2: ',' or ']' expected"},
    {"  Count = 'x'\nend\n", "Line 2: integer expected"},
    {"  Count = 99999999999\nend\n", "Line 2: Value 99999999999 out of range"},
    {"  Count = 99999999999999999999\nend\n", "Line 2: integer out of range"},
    {"  Enabled = 1\nend\n", "Line 2: True or False expected"},
    {"  Mode = 1\nend\n", "Line 2: identifier expected"},
    {"  Caption = 5\nend\n", "Line 2: string expected"},
    {"  Caption = 'a' +\nend\n", "Line 3: string expected after '+'"},
    {"  Inner = 1\nend\n",
     "Line 2: property 'Inner' of TTestForm is an object; set its properties by dotted names"},
    {"  Inner.Data = 'x'\nend\n", "Line 2: binary value { ... } expected"},
    {"  Caption = 'abc\nend\n", "Line 2: unterminated string"},
    {"  Caption = #55296\nend\n", "Line 2: invalid character code #55296"},
    {"  Count = 1\n", "Line 3: property name, 'object' or 'end' expected"},
    {"  object A: TTestItem\n  end\n", "Line 4: property name, 'object' or 'end' expected"},
    {"  Lines = ( 'a'\nend\n", "Line 3: string or ')' expected"},
    {"  Inner.Data = {0011\n", "Line 2: unterminated binary value"},
    {"  Inner.Data = {012}\nend\n", "Line 2: odd number of hex digits in binary value"},
    {"  Inner.Data = {01 zz}\nend\n", "Line 2: hex digit expected, found 'z'"},
    {"  Inner.Data = {BA}\nend\n", "Line 2: Bad data"},
    {"end\nfoo\n", "Line 3: end of text expected"},
    {"  OnPing = NoSuch\nend\n", "Line 2: Method NoSuch not found in TTestForm"},
    {"  OnPing = BadSignature\nend\n",
     "Line 2: Method BadSignature does not match the type of OnPing"},
    {"  OnPing = 'ItemPing'\nend\n", "Line 2: method name expected"},
    {"  Count 5\nend\n", "Line 2: '=' expected"},
    {"  Count = @\nend\n", "Line 2: invalid character '@'"},
    {"  object A TTestItem\n  end\nend\n", "Line 2: ':' expected"},
    {"  object A: TTestItem\n  end\n  object a: TTestItem\n  end\nend\n",
     "Line 4: a component named 'a' already exists"},
    {"  inherited Z: TTestItem\n  end\nend\n", "Line 2: inherited component 'Z' not found"},
    {"  object A: TTestItem\n    Count = 1\n    Count = x\n  end\nend\n",
     "Line 4: Integer value expected"},
};

class FormMalformedTest : public FormStreamTest, public ::testing::WithParamInterface<TMalformed> {
protected:
    static std::string Text() { return std::string("object Form1: TTestForm\n") + GetParam().Body; }
};

TEST_P(FormMalformedTest, IsRefusedAndNothingIsLeftBuilt) {
    TComponent owner(nullptr);
    try {
        ReadComponentFromText(Text(), &owner);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), GetParam().Message);
    }
    EXPECT_EQ(TTestItem::Live, 0);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_P(FormMalformedTest, LeavesAGivenRootWithoutTheChildrenRead) {
    TTestForm root(nullptr);
    try {
        ReadRootFromText(Text(), root);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), GetParam().Message);
    }
    EXPECT_EQ(TTestItem::Live, 1);
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_FALSE(root.IsLoading());
    EXPECT_TRUE(gLoadedLog.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, FormMalformedTest, ::testing::ValuesIn(Malformed));

std::string nestedForm(int levels) {
    std::string text = "object Form1: TTestForm\n";
    for (int i = 1; i < levels; ++i)
        text += "object N" + std::to_string(i) + ": TTestItem\n";
    for (int i = 0; i < levels; ++i)
        text += "end\n";
    return text;
}

TEST_F(FormStreamTest, NestingIsBounded) {
    {
        const auto deepest = Read(nestedForm(64));
        EXPECT_EQ(deepest->ComponentCount(), 63);
        EXPECT_NO_THROW(WriteComponentToText(*deepest));
    }

    try {
        Read(nestedForm(100000));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Line 65: objects nested more than 64 levels deep");
    }
    EXPECT_EQ(TTestItem::Live, 0);
}

} // namespace
