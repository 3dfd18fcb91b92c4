#pragma once
// The last few converted or scaled parts of a decoded picture, so that repeated paints of the
// same placement draw at once.

#include <QImage>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <mutex>
#include <vector>

namespace imaging {

class TPartCache {
public:
    struct TKey {
        int Level = 0; // which copy of the image the part comes from
        QRect Part;    // in that copy's pixels
        QSize Size;    // what it was scaled to; empty when not scaled
        bool operator==(const TKey&) const = default;
    };

    // The image kept for key, or the one make() gives, then kept unless null. Thread-safe: a
    // picture is drawn from any thread.
    template <class Make> QImage Get(const TKey& key, Make make) {
        std::lock_guard lock(FLock);
        const auto hit = std::find_if(FEntries.begin(), FEntries.end(),
                                      [&](const TEntry& entry) { return entry.Key == key; });
        if (hit != FEntries.end()) {
            std::rotate(FEntries.begin(), hit, hit + 1);
            return FEntries.front().Image;
        }
        QImage image = make();
        if (image.isNull())
            return image;
        FEntries.insert(FEntries.begin(), TEntry{key, image});
        if (FEntries.size() > kEntries)
            FEntries.pop_back();
        return image;
    }

private:
    static constexpr std::size_t kEntries = 4;
    struct TEntry {
        TKey Key;
        QImage Image;
    };
    std::mutex FLock;
    std::vector<TEntry> FEntries; // most recently used first
};

} // namespace imaging
