// The loop's frames from the kept versions: each decoded at the size it is drawn, and the bytes
// of each checked against its description.

#include "viewer/LoopFrames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kEntry = "http://127.0.0.1:8642/graphics/satellite/europe.jpg";

std::vector<std::uint8_t> ReadTestFile(const char* name) {
    QFile file(QStringLiteral(PELORIN_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

} // namespace

TEST(LoopFramesTest, DropsTheVersionWhoseBytesAreNotThoseDescribedAndHoldsTheRestAsDrawn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const THistoryStore store(folder.path(), {5, qint64{64} << 20});
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'770'000'000, Qt::UTC);
    const char* const files[] = {"edges-420.jpg", "baseline.jpg", "edges-444.jpg"};
    for (int i = 0; i < 3; ++i) {
        THistoryMeta meta;
        meta.Origin.Url = kEntry;
        meta.Received = start.addSecs(600 * i);
        ASSERT_EQ(store.Add(kEntry, ReadTestFile(files[i]), meta), THistoryStore::TAdded::Kept);
    }
    const auto versions = store.Versions(kEntry);
    ASSERT_EQ(versions.size(), 3u);
    // The middle version's file altered in place: of the size described, other bytes.
    QString picture;
    for (const QFileInfo& entry :
         QDir(folder.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        picture = entry.filePath() + "/" + versions[1].Id + ".picture";
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << picture.toStdString();
    ASSERT_TRUE(file.seek(file.size() / 2));
    ASSERT_EQ(file.write("\x00\x01\x02\x03", 4), 4);
    file.close();

    TLoopFrames frames(store);
    QSignalSpy loaded(&frames, &TLoopFrames::loaded);
    frames.Load(kEntry, {10, 6});
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_EQ(frames.Frames().size(), 2u);
    EXPECT_EQ(frames.Frames()[0].Id, versions[0].Id);
    EXPECT_EQ(frames.Frames()[1].Id, versions[2].Id);
    // Held reduced, of the image's own size.
    EXPECT_EQ(frames.Frames()[0].Picture.Size(), QSize(45, 29));
}
