#pragma once
// The pictures the viewer keeps with --history: a folder of their own with a folder for each
// entry of the list (named by a hash of the entry's location), and in it each kept version as
// two files, its bytes "<id>.picture" and its description "<id>.meta" (HistoryMeta.h); the id is
// the time it was received, in milliseconds, and a random number.
//
// Nothing is lost or half-written: each file is written to a temporary file beside its place,
// flushed to disk and renamed into it (QSaveFile), the description last, so that a version is
// whole once its description is there. Every change takes the store's lock (QLockFile "lock"),
// so that writers in several processes never meet; readers take none: a version is seen only
// whole, and one removed meanwhile is skipped.
//
// Every file is untrusted: a damaged, truncated, foreign or oversized one is skipped, logged in
// pelorin.history, never given out. The store follows and writes through no symbolic link, makes
// its folders 0700 and its files 0600, and deletes only files whose names follow its own patterns,
// in its own folders.
//
// A store holds nothing but its folder and bounds: its calls may run on several threads at once.

#include "viewer/HistoryMeta.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class THistoryStore {
public:
    struct TBounds {
        // The most versions kept of each entry.
        int Versions = 1;
        // The most bytes that all versions take together.
        qint64 Bytes = qint64{2048} << 20;
    };

    // One whole version of an entry.
    struct TVersion {
        QString Id;
        THistoryMeta Meta;
    };

    // The store in `folder`, made (0700) on the first change when it is missing.
    THistoryStore(QString folder, TBounds bounds);

    // "pelorin-viewer/history" in the cache folder (QStandardPaths::GenericCacheLocation).
    static QString DefaultFolder();

    const QString& Folder() const { return FFolder; }
    const TBounds& Bounds() const { return FBounds; }

    // The whole versions of the entry, oldest first by THistoryMeta::Time.
    std::vector<TVersion> Versions(const std::string& entry) const;
    // The version's bytes, when they are those its description names; none otherwise (logged).
    std::optional<std::vector<std::uint8_t>> Bytes(const std::string& entry,
                                                   const TVersion& version) const;
    // Bytes in two steps, for a reader that checks them while it decodes them: the file's bytes
    // unchecked, none when it cannot be read (logged), and whether bytes are those the version's
    // description names (logged when not).
    std::optional<std::vector<std::uint8_t>> UncheckedBytes(const std::string& entry,
                                                            const TVersion& version) const;
    bool Describes(const std::string& entry, const TVersion& version,
                   std::span<const std::uint8_t> bytes) const;

    // Keeps the bytes as a version of the entry, with their description (whose Size and Hash it
    // sets), unless the newest version from the same location and of the same time taken has
    // the same bytes, or it is older than every version that the entry keeps. A frame (Taken)
    // replaces the version of its location and time. Room is made first, so that the bounds hold
    // at every moment: the oldest versions of the entry by time beyond the count, then beyond the
    // size the files that writers stopped midway left, then of all entries the versions received
    // first. Returns Kept, Unchanged (the same bytes), Older, or Failed when the store cannot be
    // written (logged) or the bytes are too many.
    enum class TAdded { Kept, Unchanged, Older, Failed };
    TAdded Add(const std::string& entry, std::span<const std::uint8_t> bytes,
               THistoryMeta meta) const;

    // What a start does, under the lock: removes temporary files, pictures without their
    // description and descriptions that cannot be read, once they are an hour old; marks the
    // listed entries as seen at `now`, and removes each other entry that has not been seen for
    // 7 days.
    void Tidy(const std::vector<std::string>& listed, const QDateTime& now) const;

private:
    QString FFolder;
    TBounds FBounds;
};
