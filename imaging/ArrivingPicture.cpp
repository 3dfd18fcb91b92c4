#include "imaging/ArrivingPicture.h"

#include "imaging/Publication.h"

#include <mutex>

namespace imaging {

struct TArrivingPicture::TPrivate {
    mutable std::mutex Lock;
    std::shared_ptr<const TPublication> Publication; // guarded by Lock
};

TArrivingPicture::TArrivingPicture() : d(std::make_unique<TPrivate>()) {}

TArrivingPicture::~TArrivingPicture() = default;

TArrivingPicture::TSight TArrivingPicture::Sight() const {
    std::shared_ptr<const TPublication> publication;
    {
        std::lock_guard lock(d->Lock);
        publication = d->Publication;
    }
    return publication ? publication->Sight() : TSight{};
}

void TArrivingPicture::Begin(std::shared_ptr<const TPublication> publication) {
    std::lock_guard lock(d->Lock);
    d->Publication = std::move(publication);
}

} // namespace imaging
