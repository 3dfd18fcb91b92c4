// Adds versions to a history store, for the tests that kill a writer at random moments and that
// run two at once:
//
//   history_writer FOLDER VERSIONS BYTES COUNT JPEG
//
// adds COUNT versions (0: until killed) to two entries in turn, each the JPEG file followed by up
// to 512 KiB of padding of its own, within the bounds given, and prints "added" after each (or
// "older" when the store kept newer ones meanwhile). Exits with 1 as soon as a version cannot be
// written, 2 for bad arguments.

#include "viewer/HistoryStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QFile jpeg(arguments.value(5));
    if (arguments.size() != 6 || !jpeg.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray picture = jpeg.readAll();
    const THistoryStore store(arguments[1], {arguments[2].toInt(), arguments[3].toLongLong()});
    const int count = arguments[4].toInt();
    const std::string entries[] = {"http://127.0.0.1/a.jpg", "http://127.0.0.1/b.jpg"};
    for (int i = 0; count == 0 || i < count; ++i) {
        std::vector<std::uint8_t> bytes(picture.begin(), picture.end());
        const auto padding = QRandomGenerator::global()->bounded(1, 512 * 1024);
        for (int j = 0; j < padding; ++j)
            bytes.push_back(static_cast<std::uint8_t>(QRandomGenerator::global()->generate()));
        const std::string& entry = entries[i % 2];
        THistoryMeta meta;
        meta.Origin.Url = entry;
        meta.Origin.Validators.ETag = "\"" + std::to_string(i) + "\"";
        meta.Received = QDateTime::currentDateTimeUtc();
        // Another writer may have kept newer versions meanwhile.
        const auto added = store.Add(entry, bytes, meta);
        if (added == THistoryStore::TAdded::Failed)
            return 1;
        std::puts(added == THistoryStore::TAdded::Kept ? "added" : "older");
        std::fflush(stdout);
    }
    return 0;
}
