#include "viewer/HistoryStore.h"

#include "viewer/HistoryFiles.h"
#include "viewer/HistoryLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

Q_LOGGING_CATEGORY(lcHistory, "pelorin.history", QtWarningMsg)

namespace {

using namespace std::chrono_literals;

const QString kPicture = QStringLiteral(".picture");
const QString kMeta = QStringLiteral(".meta");
const QString kSeen = QStringLiteral("seen");
// The store's own names: an entry's folder, a version's files, their temporary files (QSaveFile
// adds a dot and six letters or digits).
const QRegularExpression kEntryName("^[0-9a-f]{32}$");
const QRegularExpression kVersionName("^([0-9]{13}-[0-9a-f]{8})\\.(picture|meta)$");
const QRegularExpression
    kTemporaryName("^([0-9]{13}-[0-9a-f]{8}\\.(picture|meta)|seen)\\.[A-Za-z0-9]{6}$");
constexpr qint64 kStrayAge = 60 * 60;
constexpr qint64 kUnseenAge = 7 * 24 * 60 * 60;
// A change waits this long for another process's, trying again at each step; a lock this old is
// taken as left by a crash, and an empty one at kEmptyLockAge seconds.
constexpr auto kLockWait = 30s;
constexpr auto kLockTry = 500ms;
constexpr auto kStaleLock = 120s;
constexpr qint64 kEmptyLockAge = 5;

QString EntryFolderName(const std::string& entry) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(entry), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(32));
}

// Where the version's bytes are.
QString PicturePath(const QString& folder, const std::string& entry,
                    const THistoryStore::TVersion& version) {
    return folder + "/" + EntryFolderName(entry) + "/" + version.Id + kPicture;
}

QString NewId(const QDateTime& received) {
    return QStringLiteral("%1-%2")
        .arg(received.toMSecsSinceEpoch(), 13, 10, QChar('0'))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
}

bool OlderThan(const QFileInfo& file, const QDateTime& now, qint64 seconds) {
    return HistoryFileModified(file.filePath()).secsTo(now) > seconds;
}

// The regular files of a folder; links are left out.
QFileInfoList FilesOf(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
}

bool Remove(const QString& path) {
    if (QFile::remove(path))
        return true;
    qCInfo(lcHistory).noquote() << "Cannot remove" << path;
    return false;
}

// A version goes description first: from then on no reader takes it for whole.
void RemoveVersion(const QString& folder, const QString& id) {
    if (Remove(folder + "/" + id + kMeta))
        Remove(folder + "/" + id + kPicture);
}

// Holds the store's lock for one change.
class TChange {
public:
    explicit TChange(const QString& folder) : FPath(folder + "/lock"), FLock(FPath) {
        FLock.setStaleLockTime(std::chrono::duration_cast<std::chrono::milliseconds>(kStaleLock));
        QElapsedTimer waited;
        waited.start();
        while (!(FLocked = FLock.tryLock(kLockTry)) &&
               std::chrono::milliseconds(waited.elapsed()) < kLockWait)
            RemoveEmptyLock();
        if (!FLocked)
            qCInfo(lcHistory).noquote() << "Cannot take the lock of" << folder;
    }
    bool Locked() const { return FLocked; }

private:
    // A process stopped between making the lock file and writing who holds it leaves it empty,
    // which QLockFile takes for stale only once it is kStaleLock old. A live one writes at once.
    void RemoveEmptyLock() const {
        const QFileInfo lock(FPath);
        if (lock.isFile() && !lock.isSymLink() && lock.size() == 0 &&
            HistoryFileModified(FPath).secsTo(QDateTime::currentDateTimeUtc()) > kEmptyLockAge)
            QFile::remove(FPath);
    }

    const QString FPath;
    QLockFile FLock;
    bool FLocked = false;
};

bool MakeStore(const QString& folder) {
    const QString parent = QFileInfo(folder).path();
    if (!QDir().mkpath(QFileInfo(parent).path()))
        return false;
    return MakeHistoryFolder(parent) && MakeHistoryFolder(folder);
}

// The whole versions in an entry's folder, oldest first.
std::vector<THistoryStore::TVersion> VersionsIn(const QString& folder) {
    std::vector<THistoryStore::TVersion> versions;
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        return versions;
    for (const QFileInfo& file : FilesOf(folder)) {
        const auto match = kVersionName.match(file.fileName());
        if (!match.hasMatch() || match.captured(2) != "meta")
            continue;
        const QString id = match.captured(1);
        const auto text = ReadHistoryFile(file.filePath(), THistoryMeta::kMaxTextBytes);
        if (!text)
            continue;
        THistoryMetaRead read = ReadHistoryMeta(QByteArrayView(
            reinterpret_cast<const char*>(text->data()), static_cast<qsizetype>(text->size())));
        if (!read.Meta) {
            qCInfo(lcHistory).noquote() << "Skipped" << file.filePath() + ":" << read.Problem;
            continue;
        }
        const QFileInfo picture(folder + "/" + id + kPicture);
        if (picture.isSymLink() || !picture.isFile() || picture.size() != read.Meta->Size) {
            qCInfo(lcHistory).noquote() << "Skipped" << picture.filePath() + ":"
                                        << "it is missing or not of the size described";
            continue;
        }
        versions.push_back({id, std::move(*read.Meta)});
    }
    std::sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) {
        return std::pair(a.Meta.Time(), a.Id) < std::pair(b.Meta.Time(), b.Id);
    });
    return versions;
}

// The ids of the whole versions in an entry's folder.
std::set<QString> WholeIn(const QString& folder) {
    std::set<QString> whole;
    for (const THistoryStore::TVersion& version : VersionsIn(folder))
        whole.insert(version.Id);
    return whole;
}

// A temporary file, or a version's file that is not part of a whole one: left by a writer
// stopped midway, it never becomes whole.
bool Stray(const QString& name, const std::set<QString>& whole) {
    const auto version = kVersionName.match(name);
    return kTemporaryName.match(name).hasMatch() ||
           (version.hasMatch() && !whole.contains(version.captured(1)));
}

// Until all the entries' files take at most `most` bytes, removes strays, then the versions
// received first (by their ids). Under the lock no other writer is midway, so a stray is never
// a version to be: it goes before any whole version.
void KeepWithinBytes(const QString& store, qint64 most) {
    qint64 total = 0;
    QFileInfoList strays;
    // By id, so received first: the entry's folder of each.
    std::map<QString, QString> versions;
    for (const QFileInfo& entry :
         QDir(store).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!kEntryName.match(entry.fileName()).hasMatch())
            continue;
        const std::set<QString> whole = WholeIn(entry.filePath());
        for (const QFileInfo& file : FilesOf(entry.filePath())) {
            const auto match = kVersionName.match(file.fileName());
            if (Stray(file.fileName(), whole))
                strays.append(file);
            else if (!match.hasMatch())
                continue;
            else if (match.captured(2) == "meta")
                versions.emplace(match.captured(1), entry.filePath());
            total += file.size();
        }
    }
    for (auto stray = strays.begin(); stray != strays.end() && total > most; ++stray)
        if (Remove(stray->filePath()))
            total -= stray->size();
    for (auto version = versions.begin(); version != versions.end() && total > most; ++version) {
        for (const QString& suffix : {kMeta, kPicture})
            total -= QFileInfo(version->second + "/" + version->first + suffix).size();
        RemoveVersion(version->second, version->first);
    }
}

} // namespace

THistoryStore::THistoryStore(QString folder, TBounds bounds)
    : FFolder(std::move(folder)), FBounds(bounds) {}

QString THistoryStore::DefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           "/pelorin-viewer/history";
}

std::vector<THistoryStore::TVersion> THistoryStore::Versions(const std::string& entry) const {
    return VersionsIn(FFolder + "/" + EntryFolderName(entry));
}

std::optional<std::vector<std::uint8_t>> THistoryStore::Bytes(const std::string& entry,
                                                              const TVersion& version) const {
    auto bytes = UncheckedBytes(entry, version);
    if (!bytes || !Describes(entry, version, *bytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>>
THistoryStore::UncheckedBytes(const std::string& entry, const TVersion& version) const {
    return ReadHistoryFile(PicturePath(FFolder, entry, version), THistoryMeta::kMaxBytes);
}

bool THistoryStore::Describes(const std::string& entry, const TVersion& version,
                              std::span<const std::uint8_t> bytes) const {
    const QByteArrayView view(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
    if (static_cast<qint64>(bytes.size()) == version.Meta.Size &&
        HistoryHash(view) == version.Meta.Hash)
        return true;
    qCInfo(lcHistory).noquote() << "Skipped" << PicturePath(FFolder, entry, version) + ":"
                                << "its bytes are not those described";
    return false;
}

THistoryStore::TAdded THistoryStore::Add(const std::string& entry,
                                         std::span<const std::uint8_t> bytes,
                                         THistoryMeta meta) const {
    meta.Size = static_cast<qint64>(bytes.size());
    if (meta.Size < 1 || meta.Size > THistoryMeta::kMaxBytes)
        return TAdded::Failed;
    meta.Hash = HistoryHash(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size())));
    if (!MakeStore(FFolder))
        return TAdded::Failed;
    const TChange change(FFolder);
    const QString folder = FFolder + "/" + EntryFolderName(entry);
    if (!change.Locked() || !MakeHistoryFolder(folder))
        return TAdded::Failed;
    std::vector<TVersion> versions = VersionsIn(folder);
    const auto alike = [&](const TVersion& version) {
        return version.Meta.Origin.Url == meta.Origin.Url && version.Meta.Taken == meta.Taken;
    };
    const TVersion* newest = nullptr;
    for (const TVersion& version : versions)
        if (alike(version) && (!newest || newest->Meta.Received < version.Meta.Received))
            newest = &version;
    if (newest && newest->Meta.Hash == meta.Hash && newest->Meta.Size == meta.Size)
        return TAdded::Unchanged;
    const QString id = NewId(meta.Received);
    const QByteArray text = WriteHistoryMeta(meta);
    const qint64 size = meta.Size + text.size();
    if (size > FBounds.Bytes)
        return TAdded::Failed;
    // Room is made first, so that a writer stopped at any moment leaves the store within its
    // bounds. A frame's time names one picture: the one it had goes.
    if (meta.Taken) {
        for (const TVersion& version : versions)
            if (alike(version))
                RemoveVersion(folder, version.Id);
        std::erase_if(versions, alike);
    }
    versions.push_back({id, meta});
    std::sort(versions.begin(), versions.end(), [](const TVersion& a, const TVersion& b) {
        return std::pair(a.Meta.Time(), a.Id) < std::pair(b.Meta.Time(), b.Id);
    });
    const auto excess = static_cast<std::ptrdiff_t>(versions.size()) - FBounds.Versions;
    if (excess > 0 && std::any_of(versions.begin(), versions.begin() + excess,
                                  [&](const TVersion& version) { return version.Id == id; }))
        return TAdded::Older;
    for (std::ptrdiff_t i = 0; i < excess; ++i)
        RemoveVersion(folder, versions[static_cast<std::size_t>(i)].Id);
    KeepWithinBytes(FFolder, FBounds.Bytes - size);

    const QString picture = folder + "/" + id + kPicture;
    if (!WriteHistoryFile(picture, bytes, false))
        return TAdded::Failed;
    if (!WriteHistoryFile(folder + "/" + id + kMeta,
                          std::span(reinterpret_cast<const std::uint8_t*>(text.data()),
                                    static_cast<std::size_t>(text.size())),
                          false)) {
        Remove(picture);
        return TAdded::Failed;
    }
    return TAdded::Kept;
}

void THistoryStore::Tidy(const std::vector<std::string>& listed, const QDateTime& now) const {
    const QFileInfo store(FFolder);
    if (store.isSymLink() || !store.isDir())
        return;
    const TChange change(FFolder);
    if (!change.Locked())
        return;
    std::set<QString> listedNames;
    for (const std::string& entry : listed)
        listedNames.insert(EntryFolderName(entry));
    for (const QFileInfo& entry :
         QDir(FFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!kEntryName.match(entry.fileName()).hasMatch())
            continue;
        const QString folder = entry.filePath();
        const std::set<QString> whole = WholeIn(folder);
        QDateTime lastSeen = HistoryFileModified(folder);
        for (const QFileInfo& file : FilesOf(folder)) {
            if (Stray(file.fileName(), whole) && OlderThan(file, now, kStrayAge))
                Remove(file.filePath());
            else if (file.fileName() == kSeen || kVersionName.match(file.fileName()).hasMatch())
                lastSeen = std::max(lastSeen, HistoryFileModified(file.filePath()));
        }
        if (listedNames.contains(entry.fileName())) {
            WriteHistoryFile(folder + "/" + kSeen, {}, true);
        } else if (lastSeen.secsTo(now) > kUnseenAge) {
            for (const QFileInfo& file : FilesOf(folder))
                if (file.fileName() == kSeen || kVersionName.match(file.fileName()).hasMatch() ||
                    kTemporaryName.match(file.fileName()).hasMatch())
                    Remove(file.filePath());
            // Only an empty folder goes: anything else in it is not the store's.
            QDir(FFolder).rmdir(entry.fileName());
        }
    }
}
