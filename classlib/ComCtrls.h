#pragma once
/// @file
/// A progress bar with an unsigned 32-bit range.

#include "classlib/Controls.h"
#include "classlib/Export.h"

#include <atomic>
#include <cstdint>

class QProgressBar;

namespace classlib {

/// Shows Position within Min..Max as a filled share of the bar: none at or below Min, all at or
/// above Max. Min, Max and Position may be written from any thread (see Controls.h); writing the
/// value a property already holds returns at once, without a trip to the UI thread.
class PELORIN_CLASSLIB_EXPORT TProgressBar : public TWinControl {
public:
    /// An empty bar, owned by owner.
    explicit TProgressBar(TComponent* owner);

    /// The class information of TProgressBar.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// The value of an empty bar. Default 0. Any thread.
    std::uint32_t Min() const { return FMin; }
    /// Sets Min. Any thread.
    void SetMin(std::uint32_t value);
    /// The value of a full bar. Default 100. Any thread.
    std::uint32_t Max() const { return FMax; }
    /// Sets Max. Any thread.
    void SetMax(std::uint32_t value);
    /// The value shown, kept as written, even outside Min..Max. Default 0. Any thread.
    std::uint32_t Position() const { return FPosition; }
    /// Sets Position. Any thread.
    void SetPosition(std::uint32_t value);

    /// The bar as Qt shows it, for those who look at pixels.
    const QProgressBar* Bar() const { return FBar; }

private:
    template <std::atomic<std::uint32_t> TProgressBar::*Field> void SetValue(std::uint32_t value);
    void ApplyValue(std::atomic<std::uint32_t>& field, std::uint32_t value);
    void UpdateBar();

    QProgressBar* FBar;
    // Written on the UI thread only; read from any.
    std::atomic<std::uint32_t> FMin = 0;
    std::atomic<std::uint32_t> FMax = 100;
    std::atomic<std::uint32_t> FPosition = 0;
};

} // namespace classlib
