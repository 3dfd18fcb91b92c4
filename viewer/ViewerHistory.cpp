#include "viewer/ViewerHistory.h"

#include <QDateTime>

TViewerHistory::TViewerHistory(THistoryStore store, std::vector<std::string> listed)
    : FStore(std::move(store)), FCalls(*this) {
    FWorker.Run([this, listed = std::move(listed)] {
        FStore.Tidy(listed, QDateTime::currentDateTimeUtc());
    });
}

TViewerHistory::~TViewerHistory() = default;

void TViewerHistory::FindNewest(std::string entry, std::function<void(std::optional<TKept>)> done) {
    FWorker.Run([this, entry = std::move(entry), done = std::move(done)] {
        std::optional<TKept> kept;
        const auto versions = FStore.Versions(entry);
        for (auto version = versions.rbegin(); version != versions.rend() && !kept; ++version) {
            if (version->Meta.Origin.Url != entry || version->Meta.Taken)
                continue;
            if (auto bytes = FStore.Bytes(entry, *version))
                kept = TKept{std::move(*bytes), version->Meta.Origin};
        }
        FCalls.Post([done, kept = std::move(kept)]() mutable { done(std::move(kept)); });
    });
}

void TViewerHistory::Add(std::string entry, std::vector<std::uint8_t> bytes, THistoryMeta meta) {
    if (!meta.Received.isValid())
        meta.Received = QDateTime::currentDateTimeUtc();
    FWorker.Run([this, entry = std::move(entry), bytes = std::move(bytes),
                 meta = std::move(meta)]() mutable {
        if (FStore.Add(entry, bytes, std::move(meta)) == THistoryStore::TAdded::Kept)
            FCalls.Post(
                [this, entry = QString::fromStdString(entry)] { emit versionsChanged(entry); });
    });
}
