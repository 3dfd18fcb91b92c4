#include "classlib/Streams.h"
#include "classlib/SysUtils.h"

#include "support/NotAFilePaths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

using namespace classlib;

namespace {

std::string Text(const TMemoryStream& stream) {
    return {reinterpret_cast<const char*>(stream.Memory()),
            static_cast<std::size_t>(stream.Bytes().size())};
}

void WriteText(TStream& stream, const std::string& text) {
    stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

} // namespace

TEST(StreamsTest, MemoryStreamReadsWritesAndSeeks) {
    TMemoryStream stream;
    WriteText(stream, "hello world");
    EXPECT_EQ(stream.Size(), 11);
    EXPECT_EQ(stream.Position(), 11);
    stream.SetPosition(6);
    WriteText(stream, "there!");
    EXPECT_EQ(Text(stream), "hello there!");
    stream.SetPosition(0);
    char buffer[5];
    EXPECT_EQ(stream.Read(buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    stream.Seek(-1, TSeekOrigin::End);
    EXPECT_EQ(stream.Read(buffer, 5), 1);
    EXPECT_THROW(stream.ReadBuffer(buffer, 1), Exception);
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
}

TEST(StreamsTest, LoadFromStreamTakesEverythingFromTheFirstByte) {
    TMemoryStream source;
    WriteText(source, "abcdef");
    TMemoryStream copy;
    copy.LoadFromStream(source); // the source stands at its end
    EXPECT_EQ(Text(copy), "abcdef");
    TMemoryStream target;
    source.SetPosition(3);
    EXPECT_EQ(target.CopyFrom(source, 0), 6);
    EXPECT_EQ(Text(target), "abcdef");
}

TEST(StreamsTest, FileStreamRoundTripAndMissingFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("data.bin").toStdString();
    TMemoryStream stream;
    WriteText(stream, "bytes");
    stream.SaveToFile(path);
    TMemoryStream back;
    back.LoadFromFile(path);
    EXPECT_EQ(Text(back), "bytes");
    try {
        back.LoadFromFile(path + ".missing");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("data.bin.missing"), std::string::npos) << e.what();
    }
}

class NotAFileStream : public testing::TestWithParam<testsupport::TNotAFile> {};

TEST_P(NotAFileStream, OpeningForReadingRaisesAStreamErrorAtOnce) {
    const testsupport::TNotAFilePaths paths;
    const std::string path = paths.Path(GetParam());
    try {
        TFileStream file(path, TFileMode::OpenRead);
        FAIL() << "no exception";
    } catch (const EStreamError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Cannot open file \"" + path + "\". "))
            << e.what();
    }
    TMemoryStream stream;
    EXPECT_THROW(stream.LoadFromFile(path), EStreamError);
    EXPECT_EQ(stream.Size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, NotAFileStream, testing::ValuesIn(testsupport::kNotAFiles),
                         testsupport::NotAFileName);

TEST(StreamsTest, ResourceStreamReadsInPlaceAndRefusesWrites) {
    TResourceStream stream(HInstance(), "streams/text.txt");
    EXPECT_EQ(stream.Size(), 32);
    char buffer[8] = {};
    stream.Seek(-8, TSeekOrigin::End);
    EXPECT_EQ(stream.Read(buffer, 8), 8);
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    EXPECT_EQ(std::string(buffer, 8), " image.\n");
    EXPECT_THROW(stream.WriteBuffer("x", 1), EStreamError);
}

TEST(StreamsTest, ResourceStreamNeedsAnExistingResource) {
    EXPECT_FALSE(HInstance().FindResource("no such resource"));
    EXPECT_FALSE(HInstance().FindResource(""));
    EXPECT_THROW(TResourceStream(HInstance(), "no such resource"), EStreamError);
}
