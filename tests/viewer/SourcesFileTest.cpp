// The file of pictures a user chooses: what it may hold, how each fault is refused, and which file
// the viewer reads.

#include "viewer/SourcesFile.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

namespace {

// A file of the given bytes in a fresh folder.
class TSourcesFolder {
public:
    QString Write(const std::string& bytes, const QString& name = "sources.json") const {
        const QString path = FFolder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    QString Path(const QString& name) const { return FFolder.filePath(name); }

private:
    QTemporaryDir FFolder;
};

// What ReadSourcesFile says after the file's quoted path, or the entries it reads.
struct TReadResult {
    std::vector<TSource> Sources;
    std::optional<std::string> Problem;
};

TReadResult Read(const QString& path) {
    try {
        return {ReadSourcesFile(path), std::nullopt};
    } catch (const InvalidSources& e) {
        const std::string message = e.what();
        const std::string named = "The sources file \"" + path.toStdString() + "\"";
        EXPECT_TRUE(message.starts_with(named)) << message;
        return {{}, message.substr(std::min(named.size(), message.size()))};
    }
}

std::string Entry(const std::string& name, const std::string& location) {
    return R"({"name": ")" + name + R"(", "location": ")" + location + R"("})";
}

std::string WithFrames(const std::string& frames) {
    return R"([{"name": "Disk", "location": "https://h/latest.jpg", "frames": )" + frames + "}]";
}

std::string Frames(const std::string& location,
                   const std::string& fields = R"("every": 10, "count": 12)") {
    return WithFrames(R"({"location": ")" + location + R"(", )" + fields + "}");
}

std::string Array(int entries) {
    std::string json = "[";
    for (int i = 0; i < entries; ++i)
        json += (i ? ",\n" : "") + Entry("Picture " + std::to_string(i), "/p.jpg");
    return json + "]";
}

std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

struct TFileCase {
    const char* Name;
    std::string Json;
    // Empty for a file that is read.
    std::string Problem;
};

class SourcesFileTest : public ::testing::TestWithParam<TFileCase> {};

TEST_P(SourcesFileTest, IsReadOrRefusedWithWhereAndWhy) {
    TSourcesFolder folder;
    const TReadResult result = Read(folder.Write(GetParam().Json));
    if (GetParam().Problem.empty()) {
        EXPECT_EQ(result.Problem, std::nullopt);
        EXPECT_FALSE(result.Sources.empty());
    } else {
        EXPECT_EQ(result.Problem.value_or("read"), GetParam().Problem);
    }
}

const std::string kUrlFault = R"( is neither an http or https URL nor a path beginning with "/".)";
const std::string kCharacterFault =
    " contains a space, a control character or a non-ASCII character; percent-encode it.";

const TFileCase kFiles[] = {
    {"EveryKindOfLocation",
     "[" + Entry("Sector", "https://images.example.org/sector/latest.jpg?size=1000x1000") + ", " +
         Entry("Full disk", "http://127.0.0.1:8080/disk.jpg") + ", " +
         Entry("Europe", "/graphics/satellite/europe.jpg") + "]",
     ""},
    {"ByteOrderMark", "\xef\xbb\xbf[" + Entry("Europe", "/e.jpg") + "]", ""},
    {"LongestNameInCharacters", "[" + Entry(Repeat("\xc3\xa9", 100), "/e.jpg") + "]", ""},
    {"LongestLocation", "[" + Entry("Long", "/" + std::string(2047, 'a')) + "]", ""},
    {"MostEntries", Array(200), ""},
    {"NotJson", "[\n  {\"name\": \"a\",}\n]",
     " is not valid JSON at line 2, column 17: object is missing after a comma."},
    {"ColumnsCountCharacters", "[\n  {\"name\": \"\xc3\x9c\xc3\xbc\" \"location\": \"/x\"}\n]",
     // Column 20 if the two letters of two bytes each were counted as bytes.
     " is not valid JSON at line 2, column 18: unterminated object."},
    {"Empty", "", " is not valid JSON at line 1, column 1: illegal value."},
    {"NotUtf8", "[" + Entry("Caf\xe9", "/c.jpg") + "]", " is not UTF-8 text."},
    {"Object", Entry("Europe", "/e.jpg"),
     R"( does not hold a JSON array of {"name": ..., "location": ...} objects.)"},
    {"NoEntries", "[]", " holds no entries."},
    {"TooManyEntries", Array(201), " holds 201 entries; at most 200 are allowed."},
    {"EntryNotAnObject", "[" + Entry("Europe", "/e.jpg") + ", \"Africa\"]",
     R"(, entry 2: it is not an object with a "name" and a "location".)"},
    {"NoName", R"([{"location": "/e.jpg"}])", R"(, entry 1: it has no "name" text.)"},
    {"NameNotText", R"([{"name": 7, "location": "/e.jpg"}])",
     R"(, entry 1: it has no "name" text.)"},
    {"EmptyName", "[" + Entry("", "/e.jpg") + "]", ", entry 1: its name is empty."},
    {"BlankName", "[" + Entry(" \\t ", "/e.jpg") + "]", ", entry 1: its name is empty."},
    {"NameTooLong", "[" + Entry(Repeat("\xc3\xa9", 101), "/e.jpg") + "]",
     ", entry 1: its name is 101 characters long; at most 100 are allowed."},
    {"ControlCharacterInName", "[" + Entry("Eu\\nrope", "/e.jpg") + "]",
     R"(, entry 1: its name "Eu\nrope" contains a control character.)"},
    {"SameNameTwice",
     "[" + Entry("Europe", "/e.jpg") + ", " + Entry("Africa", "/a.jpg") + ", " +
         Entry("Europe", "/e2.jpg") + "]",
     R"(, entry 3 ("Europe"): it has the same name as entry 1.)"},
    {"UnknownField", R"([{"name": "Europe", "url": "/e.jpg"}])",
     R"(, entry 1 ("Europe"): it has the field "url"; an entry has only "name", "location" and "frames".)"},
    {"NoLocation", R"([{"name": "Europe"}])",
     R"(, entry 1 ("Europe"): it has no "location" text.)"},
    {"LocationNotText", R"([{"name": "Europe", "location": ["/e.jpg"]}])",
     R"(, entry 1 ("Europe"): it has no "location" text.)"},
    {"OtherScheme", "[" + Entry("Europe", "ftp://host/e.jpg") + "]",
     R"(, entry 1 ("Europe"): its location "ftp://host/e.jpg")" + kUrlFault},
    {"FileLocation", "[" + Entry("Europe", "file:///etc/passwd") + "]",
     R"(, entry 1 ("Europe"): its location "file:///etc/passwd")" + kUrlFault},
    {"RelativePath", "[" + Entry("Europe", "graphics/e.jpg") + "]",
     R"(, entry 1 ("Europe"): its location "graphics/e.jpg")" + kUrlFault},
    {"NoHost", "[" + Entry("Europe", "https:///e.jpg") + "]",
     R"(, entry 1 ("Europe"): its location "https:///e.jpg")" + kUrlFault},
    {"InvalidUrl", "[" + Entry("Europe", "http://host/a|b") + "]",
     R"(, entry 1 ("Europe"): its location "http://host/a|b")" + kUrlFault},
    {"EmptyLocation", "[" + Entry("Europe", "") + "]",
     R"(, entry 1 ("Europe"): its location "")" + kUrlFault},
    {"SpaceInLocation", "[" + Entry("Europe", "/satellite/europe now.jpg") + "]",
     R"(, entry 1 ("Europe"): its location "/satellite/europe now.jpg")" + kCharacterFault},
    {"NonAsciiLocation",
     "[" +
         Entry("Europe", "/b\xc3\xbc"
                         "cher.jpg") +
         "]",
     ", entry 1 (\"Europe\"): its location \"/b\xc3\xbc"
     "cher.jpg\"" +
         kCharacterFault},
    {"Credentials", "[" + Entry("Europe", "https://user:secret@host/e.jpg") + "]",
     R"(, entry 1 ("Europe"): its location "https://user:secret@host/e.jpg" holds a user name or password.)"},
    {"LocationTooLong", "[" + Entry("Long", "/" + std::string(2048, 'a')) + "]",
     R"(, entry 1 ("Long"): its location is 2049 characters long; at most 2048 are allowed.)"},
    {"FramesOfEveryField",
     Frames("https://h/%Y/%m/%d/%j%H%M%%20.jpg", R"("every": 1, "delay": 0, "count": 240)"), ""},
    {"FramesOnTheImageHost",
     Frames("/fd/%Y%j%H%M.jpg", R"("every": 1440, "delay": 1440, "count": 1)"), ""},
    {"FramesNotAnObject", WithFrames("12"),
     R"(, entry 1 ("Disk"): its "frames" is not an object with a "location", "every" and "count".)"},
    {"FramesUnknownField", Frames("/f/%H.jpg", R"("every": 10, "count": 2, "step": 1)"),
     R"(, entry 1 ("Disk"): its frames have the field "step"; frames have only "location", "every", "delay" and "count".)"},
    {"FramesWithoutLocation", WithFrames(R"({"every": 10, "count": 2})"),
     R"(, entry 1 ("Disk"): its frames have no "location" text.)"},
    {"FramesOtherField", Frames("https://h/%Y%b.jpg"),
     R"(, entry 1 ("Disk"): its frames location "https://h/%Y%b.jpg": it has the field "%b"; only %Y %m %d %j %H %M and %% are allowed.)"},
    {"FramesLonePercent", Frames("https://h/%Y%"),
     R"(, entry 1 ("Disk"): its frames location "https://h/%Y%": it ends in a lone "%".)"},
    {"FramesOtherScheme", Frames("ftp://h/%Y.jpg"),
     R"(, entry 1 ("Disk"): its frames location "ftp://h/%Y.jpg")" + kUrlFault},
    {"FramesSpace", Frames("/f/%Y %H.jpg"),
     R"(, entry 1 ("Disk"): its frames location "/f/%Y %H.jpg")" + kCharacterFault},
    {"FramesEveryZero", Frames("/f/%H.jpg", R"("every": 0, "count": 2)"),
     R"(, entry 1 ("Disk"): its frames have no "every" that is a whole number from 1 to 1440.)"},
    {"FramesEveryMissing", Frames("/f/%H.jpg", R"("count": 2)"),
     R"(, entry 1 ("Disk"): its frames have no "every" that is a whole number from 1 to 1440.)"},
    {"FramesEveryFraction", Frames("/f/%H.jpg", R"("every": 2.5, "count": 2)"),
     R"(, entry 1 ("Disk"): its frames have no "every" that is a whole number from 1 to 1440.)"},
    {"FramesEveryText", Frames("/f/%H.jpg", R"("every": "10", "count": 2)"),
     R"(, entry 1 ("Disk"): its frames have no "every" that is a whole number from 1 to 1440.)"},
    {"FramesCountTooMany", Frames("/f/%H.jpg", R"("every": 10, "count": 241)"),
     R"(, entry 1 ("Disk"): its frames have no "count" that is a whole number from 1 to 240.)"},
    {"FramesDelayTooLong", Frames("/f/%H.jpg", R"("every": 10, "delay": 1441, "count": 2)"),
     R"(, entry 1 ("Disk"): its frames have no "delay" that is a whole number from 0 to 1440.)"},
    {"FramesDelayNegative", Frames("/f/%H.jpg", R"("every": 10, "delay": -1, "count": 2)"),
     R"(, entry 1 ("Disk"): its frames have no "delay" that is a whole number from 0 to 1440.)"},
};
INSTANTIATE_TEST_SUITE_P(Files, SourcesFileTest, ::testing::ValuesIn(kFiles),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(SourcesFileReadTest, KeepsTheEntriesAsWrittenInTheirOrder) {
    TSourcesFolder folder;
    const std::vector<TSource> expected{
        {"Sector \xe2\x80\x94 Europe", "https://images.example.org/sector/eu.jpg", {}},
        {"Full disk", "http://127.0.0.1:8080/disk.jpg?band=13", {}},
        {"Africa", "/graphics/satellite/africa.jpg", {}},
    };
    std::string json = "[";
    for (const TSource& source : expected)
        json += (json.size() > 1 ? ", " : "") + Entry(source.Name, source.Location);
    EXPECT_EQ(Read(folder.Write(json + "]")).Sources, expected);
}

TEST(SourcesFileReadTest, KeepsTheFramesOfAnEntryWithoutADelayAsNone) {
    TSourcesFolder folder;
    const auto sources =
        Read(
            folder.Write(
                "[" + Entry("Plain", "/p.jpg") +
                R"(, {"name": "Disk", "location": "/l.jpg", "frames": {"location": "/f/%Y%j%H%M.jpg", "every": 10, "count": 12}}, {"name": "Late", "location": "/m.jpg", "frames": {"location": "/g/%H.jpg", "every": 60, "delay": 20, "count": 3}}])"))
            .Sources;
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].Frames, std::nullopt);
    EXPECT_EQ(sources[1].Frames, (TFrames{"/f/%Y%j%H%M.jpg", 10, 0, 12}));
    EXPECT_EQ(sources[2].Frames, (TFrames{"/g/%H.jpg", 60, 20, 3}));
}

TEST(SourcesFileReadTest, RefusesWhatIsNotAFileOfAtMostOneMebibyte) {
    TSourcesFolder folder;
    EXPECT_EQ(Read(folder.Path("missing.json")).Problem, " does not exist.");
    EXPECT_EQ(Read(folder.Path("")).Problem, " is not a regular file.");
    // Valid JSON, and still refused: only the first mebibyte and one byte are read.
    const std::string large = "[" + Entry("Europe", "/e.jpg") + std::string(1024 * 1024, ' ') + "]";
    EXPECT_EQ(Read(folder.Write(large)).Problem, " is larger than 1 MiB.");
}

// Points the configuration directory at a fresh folder for one test.
class ChooseSourcesTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", FFolder.Path("config").toUtf8()); }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QString WriteDefault(const std::string& json) const {
        return FFolder.Write(json, "config/pelorin-viewer/sources.json");
    }
    const TSourcesFolder& Folder() const { return FFolder; }

private:
    TSourcesFolder FFolder;
};

TEST_F(ChooseSourcesTest, TheDefaultFileIsInTheConfigurationDirectory) {
    EXPECT_EQ(DefaultSourcesFile(), Folder().Path("config/pelorin-viewer/sources.json"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DefaultSourcesFile(), QDir::homePath() + "/.config/pelorin-viewer/sources.json");
}

TEST_F(ChooseSourcesTest, WithoutAFileTheSixRegions) {
    EXPECT_EQ(ChooseSources({}), DefaultSources());
    ASSERT_EQ(DefaultSources().size(), 6u);
}

TEST_F(ChooseSourcesTest, TheDefaultFileWhenItExistsAndTheNamedOneOverIt) {
    WriteDefault("[" + Entry("Default", "/d.jpg") + "]");
    EXPECT_EQ(ChooseSources({}), (std::vector<TSource>{{"Default", "/d.jpg", {}}}));
    const QString named = Folder().Write("[" + Entry("Named", "/n.jpg") + "]", "named.json");
    EXPECT_EQ(ChooseSources(named), (std::vector<TSource>{{"Named", "/n.jpg", {}}}));
}

TEST_F(ChooseSourcesTest, AMissingNamedFileOrABadDefaultFileIsRefused) {
    const QString missing = Folder().Path("missing.json");
    EXPECT_THROW(ChooseSources(missing), InvalidSources);
    const QString bad = WriteDefault("[]");
    EXPECT_EQ(Read(bad).Problem, " holds no entries.");
    EXPECT_THROW(ChooseSources({}), InvalidSources);
}

} // namespace
