#pragma once
// A picture freshly decoded into a control of its own, so that nothing of it has been drawn
// before, and a 1920 x 1080 view of it: the picture window over a picture that has just arrived.

#include "WatchedView.h"

#include "Pelorin/Pelorin.h"

#include <chrono>
#include <cstdint>
#include <vector>

class TShownPicture {
public:
    static inline const QSize kViewSize{1920, 1080};

    explicit TShownPicture(const std::vector<std::uint8_t>& jpeg);

    TWatchedView& View() { return FView; }
    QSize PictureSize() const;

    // Gives the view the control, shows it and returns once it has painted the picture, fitted.
    // Exits with a message when the view cannot be made 1920 x 1080.
    void Show();
    // Runs the UI thread until the view has drawn all it makes for what it shows.
    void Settle();

private:
    TPelorin FControl{static_cast<classlib::TComponent*>(nullptr)};
    TWatchedView FView;
};
