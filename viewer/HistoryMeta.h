#pragma once
// The description of one kept picture (HistoryStore.h): where it came from, as a download said,
// when it was received, and the size and hash of its bytes. Written as a small JSON object and
// read as untrusted text: whatever a file holds, the reader gives a sound description or none.

#include "Pelorin/PictureOrigin.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

struct THistoryMeta {
    // The URL, the validators and the Last-Modified of the response that brought the picture:
    // what a conditional request needs to ask whether it has changed.
    TPictureOrigin Origin;
    // When it was received, in UTC, to the millisecond.
    QDateTime Received;
    // The time the service named it by, for a frame fetched by its time (FrameTimes.h).
    std::optional<QDateTime> Taken;
    // The number of bytes, from 1 to kMaxBytes.
    qint64 Size = 0;
    // The BLAKE2b-256 hash of the bytes (32 bytes).
    QByteArray Hash;

    // The most bytes a kept picture has: the most a download takes by default.
    static constexpr qint64 kMaxBytes = qint64{256} << 20;
    // The most bytes a description has.
    static constexpr qint64 kMaxTextBytes = 16 * 1024;

    // The time the picture shows: Taken, else the Last-Modified, else Received.
    QDateTime Time() const;

    bool operator==(const THistoryMeta&) const = default;
};

// The hash of the bytes, as THistoryMeta::Hash holds it.
QByteArray HistoryHash(QByteArrayView bytes);

// The description as text: a JSON object of at most kMaxTextBytes.
QByteArray WriteHistoryMeta(const THistoryMeta& meta);

// What ReadHistoryMeta makes of a text: the description, or why there is none.
struct THistoryMetaRead {
    std::optional<THistoryMeta> Meta;
    QString Problem;
};

// Reads a description as WriteHistoryMeta writes it. Anything else is refused with the reason:
// more than kMaxTextBytes, text that is not UTF-8 JSON, a field missing, of the wrong kind, out
// of range or not known, a location that is no http or https URL, a validator that could not be
// sent back to a server.
THistoryMetaRead ReadHistoryMeta(QByteArrayView text);
