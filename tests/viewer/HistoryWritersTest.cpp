// Writers of the history store that are killed at random moments, or that write at once: the
// store keeps only whole versions, within its bounds.

#include "viewer/HistoryStore.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <string>

namespace {

const std::string kEntries[] = {"http://127.0.0.1/a.jpg", "http://127.0.0.1/b.jpg"};
constexpr int kVersions = 4;
constexpr qint64 kBytes = 2 << 20;

std::unique_ptr<QProcess> StartWriter(const QString& folder, int count) {
    auto writer = std::make_unique<QProcess>();
    writer->start(PELORIN_HISTORY_WRITER,
                  {folder, QString::number(kVersions), QString::number(kBytes),
                   QString::number(count), PELORIN_TEST_DATA "/baseline.jpg"});
    EXPECT_TRUE(writer->waitForStarted()) << writer->errorString().toStdString();
    return writer;
}

// Every version listed opens as a picture, and once nobody writes, the bounds hold; returns how
// many there are.
int CheckWhole(const THistoryStore& store, bool idle = true) {
    int count = 0;
    qint64 bytes = 0;
    for (const std::string& entry : kEntries) {
        const auto versions = store.Versions(entry);
        if (idle) {
            EXPECT_LE(versions.size(), static_cast<std::size_t>(kVersions)) << entry;
        }
        for (const auto& version : versions) {
            const auto picture = store.Bytes(entry, version);
            // While others write, a version listed may be removed before it is read.
            EXPECT_TRUE(picture || !idle) << version.Id.toStdString();
            if (!picture)
                continue;
            EXPECT_FALSE(
                QImage::fromData(picture->data(), static_cast<int>(picture->size())).isNull())
                << version.Id.toStdString();
            bytes += version.Meta.Size;
            ++count;
        }
    }
    if (idle) {
        EXPECT_LE(bytes, kBytes);
    }
    return count;
}

// The names in the entries' folders that are not a whole version's files.
QStringList Leftovers(const THistoryStore& store) {
    QStringList left;
    for (const QFileInfo& folder :
         QDir(store.Folder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QStringList names = QDir(folder.filePath()).entryList(QDir::Files | QDir::Hidden);
        for (const std::string& entry : kEntries)
            for (const auto& version : store.Versions(entry))
                for (const char* suffix : {".picture", ".meta"})
                    names.removeAll(version.Id + suffix);
        names.removeAll("seen");
        left += names;
    }
    return left;
}

} // namespace

TEST(HistoryWritersTest, AWriterKilledAtAnyMomentLeavesOnlyWholeVersionsWithinTheBounds) {
    QTemporaryDir folder;
    const THistoryStore store(folder.filePath("pelorin-viewer/history"), {kVersions, kBytes});
    int added = 0;
    for (int round = 0; round < 40; ++round) {
        const auto writer = StartWriter(store.Folder(), 0);
        // The moment of the kill: any, from before the first version to well into the writing.
        writer->waitForFinished(QRandomGenerator::global()->bounded(150));
        writer->kill();
        writer->waitForFinished();
        added += writer->readAllStandardOutput().count("added");
    }
    EXPECT_GT(added, 0) << "no writer got as far as a version";
    CheckWhole(store);

    // A start an hour later leaves nothing but whole versions.
    store.Tidy({kEntries[0], kEntries[1]}, QDateTime::currentDateTimeUtc().addSecs(2 * 60 * 60));
    EXPECT_EQ(Leftovers(store), QStringList());
    EXPECT_GT(CheckWhole(store), 0);
}

TEST(HistoryWritersTest, TwoWritersOnOneFolderNeverMeetAndAReaderSeesOnlyWholeVersions) {
    QTemporaryDir folder;
    const THistoryStore store(folder.filePath("pelorin-viewer/history"), {kVersions, kBytes});
    constexpr int kEach = 30;
    const auto first = StartWriter(store.Folder(), kEach);
    const auto second = StartWriter(store.Folder(), kEach);
    QElapsedTimer waited;
    waited.start();
    while ((first->state() != QProcess::NotRunning || second->state() != QProcess::NotRunning) &&
           waited.elapsed() < 120'000) {
        CheckWhole(store, false);
        first->waitForFinished(10);
        second->waitForFinished(10);
    }
    for (QProcess* writer : {first.get(), second.get()}) {
        ASSERT_TRUE(writer->state() == QProcess::NotRunning || writer->waitForFinished(60'000));
        EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer->exitCode(), 0) << "a version could not be written";
        const QByteArray said = writer->readAllStandardOutput();
        EXPECT_EQ(said.count("added") + said.count("older"), kEach);
    }
    EXPECT_GT(CheckWhole(store), 0);
    EXPECT_EQ(Leftovers(store), QStringList());
}
