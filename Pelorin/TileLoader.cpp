#include "Pelorin/TileLoader.h"

#include "imaging/ImageErrors.h"

#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <mutex>

// What a worker reaches the loader through: cleared (under the lock) when the loader goes, so
// that no worker posts to it afterwards; what was posted before goes with the loader's events.
struct TTileLoader::TChannel {
    std::mutex Lock;
    TTileLoader* Receiver = nullptr;
};

TTileLoader::TTileLoader(std::function<void(const TTileKey&, QImage)> arrived)
    : FArrived(std::move(arrived)), FChannel(std::make_shared<TChannel>()) {
    FChannel->Receiver = this;
}

TTileLoader::~TTileLoader() {
    std::lock_guard lock(FChannel->Lock);
    FChannel->Receiver = nullptr;
}

void TTileLoader::SetPicture(std::shared_ptr<const imaging::TDecodedPicture> picture) {
    FPicture = std::move(picture);
    FWanted.clear();
    FRunning.clear();
    FFailed.clear();
}

void TTileLoader::Want(std::vector<TTileKey> keys) {
    std::erase_if(
        keys, [&](const TTileKey& key) { return FRunning.contains(key) || FFailed.contains(key); });
    FWanted = std::move(keys);
    StartMore();
}

namespace {

// A tile to convert, and where to hand it.
struct TJob {
    std::shared_ptr<TTileLoader::TChannel> Channel;
    std::shared_ptr<const imaging::TDecodedPicture> Picture;
    TTileKey Key;
};

// Jobs wait here, under a lock that the sanitizers see, for a thread of the pool: each one
// started takes the oldest. The pool's own hand-over locks with futexes they cannot see.
std::mutex gJobsLock;
std::deque<TJob> gJobs;

void RunJob() {
    TJob job;
    {
        std::lock_guard lock(gJobsLock);
        job = std::move(gJobs.front());
        gJobs.pop_front();
    }
    {
        std::lock_guard lock(job.Channel->Lock);
        if (!job.Channel->Receiver)
            return;
    }
    QImage tile;
    try {
        tile = job.Picture->ReducedPart(job.Key.Factor, TileRect(job.Key));
    } catch (const imaging::EImageError&) {
        // A null tile: not asked for again.
    }
    std::lock_guard lock(job.Channel->Lock);
    if (TTileLoader* receiver = job.Channel->Receiver)
        QMetaObject::invokeMethod(
            receiver,
            [receiver, picture = std::move(job.Picture), key = job.Key,
             tile = std::move(tile)]() mutable {
                receiver->Arrived(picture, key, std::move(tile));
            },
            Qt::QueuedConnection);
}

} // namespace

void TTileLoader::StartMore() {
    // One tile a thread: what is wanted next is decided when a thread is free, from the newest
    // wishes, so that work for a view that has moved on does not pile up. A core is left to the
    // UI thread, which draws meanwhile.
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount() - 1);
    std::size_t next = 0;
    for (; next < FWanted.size() && FUnderWay < threads && FPicture; ++next) {
        const TTileKey key = FWanted[next];
        FRunning.insert(key);
        ++FUnderWay;
        {
            std::lock_guard lock(gJobsLock);
            gJobs.push_back({FChannel, FPicture, key});
        }
        QThreadPool::globalInstance()->start(&RunJob);
    }
    FWanted.erase(FWanted.begin(), FWanted.begin() + static_cast<std::ptrdiff_t>(next));
}

void TTileLoader::Arrived(const std::shared_ptr<const imaging::TDecodedPicture>& picture,
                          const TTileKey& key, QImage tile) {
    --FUnderWay;
    if (picture == FPicture) {
        FRunning.erase(key);
        if (tile.isNull())
            FFailed.insert(key);
        else
            FArrived(key, std::move(tile));
    }
    StartMore();
}
