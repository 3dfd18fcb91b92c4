#include "Pelorin/PictureSettings.h"

#include <mutex>

namespace {

std::mutex gDefaultsLock;
TPictureSettings gDefaults;

} // namespace

TPictureSettings DefaultPictureSettings() {
    std::lock_guard lock(gDefaultsLock);
    return gDefaults;
}

void SetDefaultPictureSettings(const TPictureSettings& settings) {
    std::lock_guard lock(gDefaultsLock);
    gDefaults = settings;
}
