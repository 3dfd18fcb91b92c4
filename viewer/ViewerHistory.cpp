#include "viewer/ViewerHistory.h"

#include <QDateTime>

TViewerHistory::TViewerHistory(THistoryStore store, std::vector<std::string> listed)
    : FStore(std::move(store)), FCalls(*this) {
    FWriter.Run([this, listed = std::move(listed)] {
        FStore.Tidy(listed, QDateTime::currentDateTimeUtc());
    });
}

TViewerHistory::~TViewerHistory() = default;

std::optional<TViewerHistory::TKept> TViewerHistory::Newest(const std::string& entry) const {
    const auto versions = FStore.Versions(entry);
    for (auto version = versions.rbegin(); version != versions.rend(); ++version) {
        if (version->Meta.Origin.Url != entry || version->Meta.Taken)
            continue;
        if (auto bytes = FStore.Bytes(entry, *version))
            return TKept{std::move(*bytes), version->Meta.Origin};
    }
    return std::nullopt;
}

void TViewerHistory::Add(std::string entry, std::vector<std::uint8_t> bytes, THistoryMeta meta) {
    if (!meta.Received.isValid())
        meta.Received = QDateTime::currentDateTimeUtc();
    FWriter.Run([this, entry = std::move(entry), bytes = std::move(bytes),
                 meta = std::move(meta)]() mutable {
        if (FStore.Add(entry, bytes, std::move(meta)) == THistoryStore::TAdded::Kept)
            FCalls.Post(
                [this, entry = QString::fromStdString(entry)] { emit versionsChanged(entry); });
    });
}
