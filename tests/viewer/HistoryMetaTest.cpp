// The description of a kept picture: written and read back as it was, and anything else refused.

#include "viewer/HistoryMeta.h"

#include <gtest/gtest.h>

#include <string>

namespace {

THistoryMeta Sample() {
    THistoryMeta meta;
    // The origin's seconds are the same moment as the Last-Modified text, 14:00:00. The arrival is
    // 245 seconds later, with 123 ms that must survive the round trip. Taken stays unset.
    meta.Origin = {"https://images.example.org/fd/latest.jpg?band=13",
                   {"W/\"5f-1\"", "Wed, 04 Feb 2026 14:00:00 GMT"},
                   std::chrono::sys_seconds(std::chrono::seconds(1'770'213'600))};
    meta.Received = QDateTime::fromMSecsSinceEpoch(1'770'213'845'123, Qt::UTC);
    meta.Size = 123456;
    meta.Hash = HistoryHash("bytes");
    return meta;
}

std::string Written(const THistoryMeta& meta) {
    return WriteHistoryMeta(meta).toStdString();
}

// The sample as written, with one text replaced.
QByteArray Replaced(const std::string& from, const std::string& to) {
    std::string text = Written(Sample());
    const auto at = text.find(from);
    // Without a match a case would try the unspoiled text, so a change in how fields are written
    // shows up here.
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    return QByteArray::fromStdString(text.replace(at, from.size(), to));
}

} // namespace

TEST(HistoryMetaTest, ReadsBackWhatItWrites) {
    THistoryMeta frame = Sample();
    // The opposite of the sample: a time taken but neither validators nor Last-Modified, so
    // optional fields make the round trip both filled and absent.
    frame.Origin.Validators = {};
    frame.Origin.LastModified.reset();
    frame.Taken = QDateTime::fromSecsSinceEpoch(1'770'213'000, Qt::UTC);
    for (const THistoryMeta& meta : {Sample(), frame}) {
        const THistoryMetaRead read = ReadHistoryMeta(WriteHistoryMeta(meta));
        ASSERT_TRUE(read.Meta) << read.Problem.toStdString();
        EXPECT_EQ(*read.Meta, meta);
        EXPECT_LE(WriteHistoryMeta(meta).size(), THistoryMeta::kMaxTextBytes);
    }
    // Time takes the first that is there: the time taken, then Last-Modified, then the arrival.
    EXPECT_EQ(Sample().Time(), QDateTime::fromSecsSinceEpoch(1'770'213'600, Qt::UTC));
    EXPECT_EQ(frame.Time(), *frame.Taken);
    THistoryMeta unknown = frame;
    unknown.Taken.reset();
    EXPECT_EQ(unknown.Time(), unknown.Received);
}

TEST(HistoryMetaTest, RefusesAnythingElseSayingWhy) {
    const std::string hash = HistoryHash("bytes").toHex().toStdString();
    // The first three rows are no description at all; the others spoil one place in a valid one.
    // The line break is written as JSON escapes, so the text still parses and only the decoded
    // validator shows the break. 268435457 is 256 MiB and one byte, and the short hash lacks two
    // hex digits, which is one byte.
    const struct {
        const char* Name;
        QByteArray Text;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "format 1"},
        {"an array", "[1]"},
        {"not UTF-8", Replaced("fd", "f\xff")},
        {"too large", Replaced("latest", std::string(20000, 'a'))},
        {"another format", Replaced("\"format\":1", "\"format\":2")},
        {"a fraction", Replaced("\"format\":1", "\"format\":1.5")},
        {"an unknown field", Replaced("\"format\":1", "\"format\":1,\"x\":0")},
        {"no location", Replaced("\"location\"", "\"place\"")},
        {"a file location", Replaced("https://images.example.org", "file://")},
        {"a location with a space", Replaced("latest", "la test")},
        {"a validator with a line break", Replaced("W/", "\\r\\nSet-Cookie: a=b\\r\\n")},
        {"a validator not text", Replaced("\"W/\\\"5f-1\\\"\"", "5")},
        {"a negative size", Replaced("123456", "-1")},
        {"no bytes", Replaced("123456", "0")},
        {"too many bytes", Replaced("123456", "268435457")},
        {"a time beyond the year 9999", Replaced("1770213845123", "1e300")},
        {"a short hash", Replaced(hash, hash.substr(2))},
        {"an upper-case hash", Replaced(hash, "A" + hash.substr(1))},
    };
    for (const auto& c : cases) {
        const THistoryMetaRead read = ReadHistoryMeta(c.Text);
        EXPECT_FALSE(read.Meta) << c.Name;
        // A refusal that gives no reason fails too.
        EXPECT_FALSE(read.Problem.isEmpty()) << c.Name;
    }
}
