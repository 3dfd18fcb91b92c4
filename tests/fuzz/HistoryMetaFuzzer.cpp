// The reader of a kept picture's description on arbitrary bytes. Beyond not crashing, what it
// accepts must be sound, as the store relies on it:
//  - a text it reads is at most 16 KiB;
//  - the description reads back unchanged from what the writer makes of it;
//  - its location is an http or https URL, and each validator may go back to a server;
//  - its size is from 1 to the most a kept picture has, its hash 32 bytes;
//  - and a text it refuses says why.

#include "viewer/HistoryMeta.h"

#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

bool Sendable(const std::string& value) {
    return value.empty() || net::IsSendableHeaderValue(value);
}

bool Sound(const THistoryMeta& meta) {
    const QUrl url(QString::fromStdString(meta.Origin.Url), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
           Sendable(meta.Origin.Validators.ETag) && Sendable(meta.Origin.Validators.LastModified) &&
           meta.Size >= 1 && meta.Size <= THistoryMeta::kMaxBytes && meta.Hash.size() == 32 &&
           meta.Received.isValid() && meta.Time().isValid();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const THistoryMetaRead read = ReadHistoryMeta(text);
    if (!read.Meta) {
        if (read.Problem.isEmpty())
            std::abort();
        return 0;
    }
    if (text.size() > THistoryMeta::kMaxTextBytes || !Sound(*read.Meta))
        std::abort();
    const THistoryMetaRead again = ReadHistoryMeta(WriteHistoryMeta(*read.Meta));
    if (!again.Meta || !(*again.Meta == *read.Meta))
        std::abort();
    return 0;
}
