// The store of kept pictures: what it keeps, what it removes, and what it skips.

#include "viewer/HistoryStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const std::string kEntry = "http://127.0.0.1:8642/graphics/satellite/europe.jpg";
const std::string kOther = "https://images.example.org/fd/latest.jpg";
constexpr auto kKept = THistoryStore::TAdded::Kept;
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'770'000'000, Qt::UTC);

// The same size and seed give the same bytes, and another seed differs in every byte. Values wrap
// at 256: seed 1 gives 1, 8, 15 and so on.
std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// A description of a download of `location` received `minutes` after the start, last modified
// a minute before.
THistoryMeta Meta(int minutes, const std::string& location = kEntry) {
    // Size and Hash stay unset here; the kept version gets them from its bytes. Minute 3 gives the
    // ETag "v3", an arrival at 3 and a Last-Modified at 2, so the version's time is 2.
    THistoryMeta meta;
    const auto received = std::chrono::sys_seconds(std::chrono::seconds(kStart.toSecsSinceEpoch()));
    meta.Origin = {location,
                   {"\"v" + std::to_string(minutes) + "\"", "Thu, 02 Feb 2026 10:00:00 GMT"},
                   received + std::chrono::minutes(minutes - 1)};
    meta.Received = kStart.addSecs(60 * minutes);
    return meta;
}

unsigned Mode(const QString& path) {
    struct stat status {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

// Each minute has its own location, while the entry the frames are kept under stays the same.
// Taken outranks the Last-Modified that Meta fills in, so a frame's time is the minute it was made
// with, not one less.
THistoryMeta Frame(int minutes) {
    THistoryMeta meta =
        Meta(minutes, "https://images.example.org/fd/" + std::to_string(minutes) + ".jpg");
    meta.Taken = kStart.addSecs(60 * minutes);
    // Frames come newest first: received in the other order than their times.
    meta.Received = kStart.addSecs(-60 * minutes);
    return meta;
}

class HistoryStoreTest : public ::testing::Test {
protected:
    // The defaults are wide enough that neither bound acts in a test that does not set it. Only a
    // path is given: the folder is the store's to make.
    THistoryStore Store(int versions = 10, qint64 bytes = qint64{1} << 30) const {
        return THistoryStore(FFolder.filePath("pelorin-viewer/history"), {versions, bytes});
    }
    // The Last-Modified minute of each version of the entry, oldest first.
    static std::vector<int> Minutes(const THistoryStore& store, const std::string& entry = kEntry) {
        std::vector<int> minutes;
        for (const auto& version : store.Versions(entry))
            minutes.push_back(static_cast<int>(kStart.secsTo(version.Meta.Time()) / 60));
        return minutes;
    }
    // The names of the files in the entry's folder.
    QStringList EntryFiles(const THistoryStore& store) const {
        QStringList files;
        for (const QFileInfo& folder :
             QDir(store.Folder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            files += QDir(folder.filePath()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        return files;
    }
    QString OnlyEntryFolder(const THistoryStore& store) const {
        const QFileInfoList folders =
            QDir(store.Folder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(folders.size(), 1);
        return folders.value(0).filePath();
    }

    QTemporaryDir FFolder;
};

} // namespace

TEST_F(HistoryStoreTest, KeepsVersionsThatOpenAsTheyWereAndNotTheSameBytesTwice) {
    const THistoryStore store = Store();
    EXPECT_TRUE(store.Versions(kEntry).empty());
    ASSERT_EQ(store.Add(kEntry, Bytes(1000, 1), Meta(1)), kKept);
    EXPECT_EQ(store.Add(kEntry, Bytes(1000, 1), Meta(2)), THistoryStore::TAdded::Unchanged)
        << "the same bytes as the newest";
    ASSERT_EQ(store.Add(kEntry, Bytes(2000, 2), Meta(3)), kKept);
    // Only the newest version is compared, so a picture that comes back after another one counts
    // as a new version.
    EXPECT_EQ(store.Add(kEntry, Bytes(1000, 1), Meta(4)), kKept)
        << "the same bytes as an older one";

    const auto versions = store.Versions(kEntry);
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(Minutes(store), (std::vector<int>{0, 2, 3}));
    THistoryMeta expected = Meta(3);
    expected.Size = 2000;
    const auto bytes = Bytes(2000, 2);
    expected.Hash = HistoryHash(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), 2000));
    EXPECT_EQ(versions[1].Meta, expected);
    EXPECT_EQ(store.Bytes(kEntry, versions[1]), Bytes(2000, 2));
    EXPECT_EQ(store.Bytes(kEntry, versions[2]), Bytes(1000, 1));
    EXPECT_TRUE(store.Versions(kOther).empty());

    // Only the owner reads and writes them.
    for (const QString& folder :
         {store.Folder(), QFileInfo(store.Folder()).path(), OnlyEntryFolder(store)})
        EXPECT_EQ(Mode(folder), 0700) << folder.toStdString();
    for (const QString& file : EntryFiles(store))
        EXPECT_EQ(Mode(OnlyEntryFolder(store) + "/" + file), 0600) << file.toStdString();
}

TEST_F(HistoryStoreTest, KeepsTheNewestVersionsOfAnEntryByTheirTime) {
    const THistoryStore store = Store(3);
    // After 5, 1 and 9 the store is full with the times 0, 4 and 8. Minute 7, with time 6, pushes
    // out 0, and minute 3, whose time 2 lies before all three kept, changes nothing.
    for (int minute : {5, 1, 9, 7, 3})
        store.Add(kEntry, Bytes(100, static_cast<std::uint8_t>(minute)), Meta(minute));
    EXPECT_EQ(Minutes(store), (std::vector<int>{4, 6, 8}));
    // Frames by the time they name, whenever they came.
    for (int minute : {50, 40, 60})
        store.Add(kOther, Bytes(100, static_cast<std::uint8_t>(minute)), Frame(minute));
    // With 40, 50 and 60 the count is full and 30 would be the first to go, so it is turned away,
    // with a result of its own that is not Failed.
    EXPECT_EQ(store.Add(kOther, Bytes(100, 30), Frame(30)), THistoryStore::TAdded::Older);
    EXPECT_EQ(Minutes(store, kOther), (std::vector<int>{40, 50, 60}));
    EXPECT_EQ(Minutes(store), (std::vector<int>{4, 6, 8})) << "another entry's count is its own";
}

// A server whose clock is ahead: its picture counts as taken when it came, or it would stay the
// newest for good and every later one would be refused as older.
TEST_F(HistoryStoreTest, APictureModifiedAfterItCameCountsFromItsArrival) {
    const THistoryStore store = Store(1);
    THistoryMeta ahead = Meta(1);
    ahead.Origin.LastModified = *ahead.Origin.LastModified + std::chrono::hours(24 * 365);
    ASSERT_EQ(store.Add(kEntry, Bytes(100, 1), ahead), kKept);
    // Both pictures count as minute 1, the first by its arrival and this one by its Last-Modified,
    // so an equal time must not be taken as older, even with room for just one version.
    EXPECT_EQ(store.Add(kEntry, Bytes(100, 2), Meta(2)), kKept);
    EXPECT_EQ(Minutes(store), (std::vector<int>{1}));
}

TEST_F(HistoryStoreTest, AFrameReplacesThePictureOfItsTime) {
    const THistoryStore store = Store();
    ASSERT_EQ(store.Add(kOther, Bytes(100, 1), Frame(10)), kKept);
    EXPECT_EQ(store.Add(kOther, Bytes(100, 1), Frame(10)), THistoryStore::TAdded::Unchanged);
    // Other bytes for the same Taken replace that frame instead of adding a second version. Their
    // length differs too, so the old picture cannot pass the check below.
    ASSERT_EQ(store.Add(kOther, Bytes(120, 2), Frame(10)), kKept);
    const auto versions = store.Versions(kOther);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(store.Bytes(kOther, versions[0]), Bytes(120, 2));
}

TEST_F(HistoryStoreTest, KeepsWithinTheSizeRemovingWhatCameFirstOfAnyEntry) {
    // Each version takes its 1000 bytes and a description of about 300.
    const THistoryStore store = Store(10, 4500);
    store.Add(kEntry, Bytes(1000, 1), Meta(1));
    store.Add(kOther, Bytes(1000, 2), Meta(2, kOther));
    store.Add(kEntry, Bytes(1000, 3), Meta(3));
    EXPECT_EQ(store.Versions(kEntry).size() + store.Versions(kOther).size(), 3u);
    // Three versions take about 3900 bytes and a fourth would make about 5200. The bound covers
    // all entries together, so room comes from the version received first, though it belongs to
    // the other entry than the one that grows.
    store.Add(kOther, Bytes(1000, 4), Meta(4, kOther));
    EXPECT_EQ(Minutes(store), (std::vector<int>{2}));
    EXPECT_EQ(Minutes(store, kOther), (std::vector<int>{1, 3}));
    qint64 total = 0;
    for (const QFileInfo& folder :
         QDir(store.Folder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo& file : QDir(folder.filePath()).entryInfoList(QDir::Files))
            total += file.size();
    EXPECT_LE(total, 4500);
}

namespace {

// A way of spoiling the one kept version's files, and whether the version is still listed (its
// bytes are then refused).
struct TDamage {
    // Becomes the test's name, and one that begins with Picture also makes the test ask for the
    // bytes, so a new row has to be named by the file it spoils.
    const char* Name;
    void (*Spoil)(const QString& meta, const QString& picture);
    bool Listed;
};

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The rows differ in what gives the damage away. The spaces added in MetaOversized leave valid
// JSON, so the size alone is at fault, and a truncated picture no longer has the length its
// description states, which listing notices.
const TDamage kDamages[] = {
    {"MetaTruncated", [](const QString& meta, const QString&) { Write(meta, Read(meta).left(40)); },
     false},
    {"MetaEmpty", [](const QString& meta, const QString&) { Write(meta, {}); }, false},
    {"MetaGarbage",
     [](const QString& meta, const QString&) { Write(meta, QByteArray(300, '\xff')); }, false},
    {"MetaForeign", [](const QString& meta, const QString&) { Write(meta, R"({"name": "x"})"); },
     false},
    {"MetaOversized",
     [](const QString& meta, const QString&) { Write(meta, Read(meta) + QByteArray(20000, ' ')); },
     false},
    {"MetaOtherFormat",
     [](const QString& meta, const QString&) {
         Write(meta, Read(meta).replace("\"format\":1", "\"format\":2"));
     },
     false},
    {"MetaInjectsAHeader",
     [](const QString& meta, const QString&) {
         // The ETag stands in the file with escaped quotes, and the new text holds JSON escapes
         // for a line break, so it parses and only the decoded value is at fault.
         Write(meta, Read(meta).replace("\\\"v1\\\"", "x\\r\\nCookie: y"));
     },
     false},
    {"MetaALink",
     [](const QString& meta, const QString& picture) {
         // The link leads to the very file the store wrote, so it is refused for being a link and
         // not for what it holds.
         QFile::rename(meta, meta + "x");
         QFile::link(meta + "x", meta);
         static_cast<void>(picture);
     },
     false},
    {"PictureMissing", [](const QString&, const QString& picture) { QFile::remove(picture); },
     false},
    {"PictureTruncated",
     [](const QString&, const QString& picture) { Write(picture, Read(picture).left(10)); }, false},
    {"PictureALink",
     [](const QString&, const QString& picture) {
         QFile::rename(picture, picture + "x");
         QFile::link(picture + "x", picture);
     },
     false},
    {"PictureChanged",
     [](const QString&, const QString& picture) {
         // Flipping one bit keeps the length, so the version is still listed; its hash no longer
         // fits, which shows when the bytes are read.
         QByteArray bytes = Read(picture);
         bytes[5] = static_cast<char>(bytes[5] ^ 1);
         Write(picture, bytes);
     },
     true},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class HistoryDamageTest : public HistoryStoreTest, public ::testing::WithParamInterface<TDamage> {};

} // namespace

TEST_P(HistoryDamageTest, IsSkippedAndNeverGivenOut) {
    const THistoryStore store = Store();
    ASSERT_EQ(store.Add(kEntry, Bytes(1000, 1), Meta(1)), kKept);
    // Taken before the damage, so the bytes can be asked for even when the version is no longer
    // listed.
    const auto version = store.Versions(kEntry).at(0);
    const QString base = OnlyEntryFolder(store) + "/" + version.Id;
    GetParam().Spoil(base + ".meta", base + ".picture");
    const auto versions = store.Versions(kEntry);
    EXPECT_EQ(versions.size(), GetParam().Listed ? 1u : 0u);
    // With a spoiled description the picture itself is still whole, so nothing is asked of Bytes
    // there.
    if (std::string(GetParam().Name).starts_with("Picture")) {
        EXPECT_EQ(store.Bytes(kEntry, version), std::nullopt);
    }
    // Still a store: the next version is kept and opens.
    ASSERT_EQ(store.Add(kEntry, Bytes(900, 2), Meta(2)), kKept);
    EXPECT_EQ(store.Bytes(kEntry, store.Versions(kEntry).back()), Bytes(900, 2));
}

INSTANTIATE_TEST_SUITE_P(Damages, HistoryDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(HistoryStoreTest, WritesNothingThroughALinkedFolder) {
    QDir().mkpath(FFolder.filePath("elsewhere"));
    QDir().mkpath(FFolder.filePath("pelorin-viewer"));
    // The link sits where the store expects its own folder and its target exists, so a store that
    // followed it would write there without an error.
    ASSERT_TRUE(
        QFile::link(FFolder.filePath("elsewhere"), FFolder.filePath("pelorin-viewer/history")));
    const THistoryStore store = Store();
    EXPECT_EQ(store.Add(kEntry, Bytes(100, 1), Meta(1)), THistoryStore::TAdded::Failed);
    EXPECT_TRUE(store.Versions(kEntry).empty());
    EXPECT_TRUE(QDir(FFolder.filePath("elsewhere")).isEmpty());
}

TEST_F(HistoryStoreTest, MakingRoomRemovesWhatAStoppedWriterLeftBeforeAnyVersion) {
    const THistoryStore store = Store(10, 4500);
    ASSERT_EQ(store.Add(kEntry, Bytes(1000, 1), Meta(1)), kKept);
    // A writer stopped after the picture, and one stopped while writing it.
    const QString folder = OnlyEntryFolder(store);
    const QString stopped = folder + "/1770000000000-0000abcd.picture";
    Write(stopped, QByteArray(2000, 'x'));
    Write(folder + "/1770000000000-0000abce.picture.Ab12Cd", QByteArray(1000, 'x'));

    // One version of about 1300 bytes and 3000 of leftovers leave too little of the 4500 for
    // another 1300. Both versions fit once the leftovers are gone, so losing minute 0 would mean a
    // version went first. The leftovers are moments old: making room does not wait the hour that
    // Tidy does.
    ASSERT_EQ(store.Add(kEntry, Bytes(1000, 2), Meta(2)), kKept);
    EXPECT_EQ(Minutes(store), (std::vector<int>{0, 1}));
    EXPECT_FALSE(QFile::exists(stopped));
    qint64 total = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        total += file.size();
    EXPECT_LE(total, 4500);
}

TEST_F(HistoryStoreTest, TidyingRemovesOldStraysAndEntriesUnseenForAWeekAndNothingElse) {
    const THistoryStore store = Store();
    ASSERT_EQ(store.Add(kEntry, Bytes(100, 1), Meta(1)), kKept);
    ASSERT_EQ(store.Add(kOther, Bytes(100, 2), Meta(1, kOther)), kKept);
    // Finds the entry's folder by the description file of its version, so the test need not know
    // how folders are named.
    QString entryFolder;
    for (const QFileInfo& folder :
         QDir(store.Folder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFile::exists(folder.filePath() + "/" + store.Versions(kEntry).at(0).Id + ".meta"))
            entryFolder = folder.filePath();
    ASSERT_FALSE(entryFolder.isEmpty());
    // Two names of the store's with six characters added, a picture without its description, and a
    // description that cannot be read, which gets a picture further down.
    const QStringList strays{"1770000000000-0000abcd.picture.Ab12Cd", "seen.Xy34Zw",
                             "1770000000000-0000abcd.picture", "1770000000000-0000abce.meta"};
    const QStringList foreign{"notes.txt", "1770000000000-0000abcd.picture.tmp", "lock"};
    for (const QString& name : strays + foreign)
        Write(entryFolder + "/" + name, "x");
    Write(entryFolder + "/1770000000000-0000abce.picture", "damaged");
    QDir(store.Folder()).mkdir("mine");

    // The real clock, because the files' ages come from when this test wrote them; later moments
    // are passed to Tidy instead of being waited for.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A young stray may belong to a version that another writer is still writing.
    store.Tidy({kEntry}, now);
    for (const QString& name : strays)
        EXPECT_TRUE(QFile::exists(entryFolder + "/" + name)) << "younger than an hour";

    store.Tidy({kEntry}, now.addSecs(2 * 60 * 60));
    for (const QString& name : strays + QStringList{"1770000000000-0000abce.picture"})
        EXPECT_FALSE(QFile::exists(entryFolder + "/" + name)) << name.toStdString();
    for (const QString& name : foreign)
        EXPECT_TRUE(QFile::exists(entryFolder + "/" + name)) << name.toStdString();
    EXPECT_EQ(store.Versions(kEntry).size(), 1u);
    EXPECT_EQ(store.Versions(kOther).size(), 1u) << "not listed, but seen within the week";

    // Being listed keeps an entry however long ago it was seen. The other one goes together with
    // its folder, as the count below shows.
    store.Tidy({kEntry}, now.addDays(8));
    EXPECT_EQ(store.Versions(kEntry).size(), 1u);
    EXPECT_TRUE(store.Versions(kOther).empty());
    EXPECT_TRUE(QFileInfo(store.Folder() + "/mine").isDir()) << "not the store's";
    EXPECT_EQ(QDir(store.Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2)
        << "the listed entry and the foreign folder";
}
