#pragma once
// The file operations of the history store (HistoryStore.h), each refusing a symbolic link: a
// folder made 0700, a file written whole (QSaveFile) and 0600, a file read up to a size. Each
// failure is logged in pelorin.history and reported as false or none.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Makes the folder 0700 when it is missing; true when it is then a folder and no link. Its parent
// must exist.
bool MakeHistoryFolder(const QString& path);

// Writes the file whole: to a temporary file beside it, 0600, flushed and renamed into place.
// With `replace` false, an existing file (or link) is refused; with it true, a link is.
bool WriteHistoryFile(const QString& path, std::span<const std::uint8_t> bytes, bool replace);

// When the file (or folder, or link) was last modified, in UTC; invalid when it is not there.
// Read without the local time zone, so that no thread but the UI thread touches it.
QDateTime HistoryFileModified(const QString& path);

// The file's bytes when it is a regular file (no link) of at most `largest` bytes.
std::optional<std::vector<std::uint8_t>> ReadHistoryFile(const QString& path, qint64 largest);
