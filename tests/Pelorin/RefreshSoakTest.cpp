// A thousand refreshes of a control against answers that mix new pictures, 304s, errors and
// bodies that break off. Run under AddressSanitizer it shows leaks and use after free, under
// ThreadSanitizer races; a download that never ends shows as a failure.
#include "Pelorin/Pelorin.h"

#include "support/EventLoop.h"
#include "support/RefreshSoak.h"

#include <gtest/gtest.h>

TEST(PelorinRefreshSoak, AThousandRefreshesEachEndOnceWithoutOverlapping) {
    testsupport::TRefreshSoak soak;
    ASSERT_TRUE(soak.Run(1000)) << soak.Ended() << " downloads ended";
    soak.Control().setRefreshInterval(0);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return !soak.Control().downloading(); }));
    // Every kind of end came, each download ended once, and none ran beside another.
    EXPECT_GT(soak.Changed, 0);
    EXPECT_GT(soak.Unchanged, 0);
    EXPECT_GT(soak.Failed, 0);
    EXPECT_EQ(soak.Cancelled, 0);
    EXPECT_GE(soak.Ended(), 1000);
    EXPECT_EQ(soak.Requests(), static_cast<std::size_t>(soak.Ended()));
    EXPECT_FALSE(soak.Control().WebPicture()->Empty());
}
