#pragma once
// The tie between a picture and its running download. The worker reaches the picture only
// through Access, which runs while the picture is attached and keeps it from being destroyed
// meanwhile. Destroying the picture detaches it: the transfer and any wait of the worker on the
// UI thread stop at once, a running Access is waited for, and no later Access runs.

#include <mutex>
#include <stop_token>

class TWebPicture;

class TDownloadLink {
public:
    explicit TDownloadLink(TWebPicture& picture) : FPicture(&picture) {}

    // Runs f(picture) unless the picture has been detached; returns whether it ran.
    template <class F> bool Access(F&& f) {
        std::lock_guard lock(FGate);
        if (!FPicture)
            return false;
        f(*FPicture);
        return true;
    }

    // Called by the picture's destructor on the UI thread.
    void Detach() {
        FStop.request_stop();
        std::lock_guard lock(FGate);
        FPicture = nullptr;
    }

    // Requested on detach: the worker's transfer watches it, and so do its waits for the UI
    // thread (it is the worker thread's stop source).
    std::stop_source StopSource() const { return FStop; }
    bool Detached() const { return FStop.stop_requested(); }

private:
    std::mutex FGate;
    TWebPicture* FPicture;
    std::stop_source FStop;
};
