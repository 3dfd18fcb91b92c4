#include "Pelorin/Pelorin.h"
#include "Pelorin/Placement.h"

#include "classlib/FormStream.h"
#include "classlib/Forms.h"
#include "classlib/Streams.h"

#include "support/JpegBody.h"
#include "support/RawHttpServer.h"

#include "support/ControlGrab.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <memory>
#include <vector>

using classlib::TRect;
using P = TPicturePosition;

using testsupport::Grab;
using testsupport::kBackground;
using testsupport::ProcessEventsUntil;

namespace {

constexpr QRgb kPicture = 0xffff0000; // red
constexpr QRgb kCorner = 0xff00ff00;  // green: the picture's top-left pixel

// A lossless picture of the given size in one colour, with its top-left pixel marked.
std::unique_ptr<classlib::TMemoryStream> PngStream(int width, int height) {
    // PNG keeps colours exactly, so the red and green pixels come back unchanged after loading and
    // can be compared by value.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kPicture);
    image.setPixel(0, 0, kCorner);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto stream = std::make_unique<classlib::TMemoryStream>();
    stream->WriteBuffer(bytes.constData(), bytes.size());
    return stream;
}

// The temporary stream is destroyed at the end of the statement, so the picture must have read all
// it needs when LoadFromStream returns.
void LoadPng(TWebPicture& picture, int width, int height) {
    picture.LoadFromStream(PngStream(width, height).get());
}

// The expected rectangles are left, top, right and bottom, with right and bottom just outside the
// picture, and they are listed in drawing order.
struct PlacementCase {
    const char* Name;
    P Position;
    int ControlWidth, ControlHeight, PictureWidth, PictureHeight;
    std::vector<TRect> Expected;
};

// Centring halves the spare space and rounds down: (465 - 400) / 2 is 32 and (369 - 300) / 2 is
// 34, while 10 - 3 leaves 7 and gives 3. A picture wider than the control starts at 0 instead of a
// negative left. Tiles start at every multiple of the picture's size inside the control, so at
// width 250 the third column runs from 200 to 300 and is cut off when painted.
const PlacementCase kPlacements[] = {
    {"CenterFits", P::bpCenter, 465, 369, 400, 300, {{32, 34, 432, 334}}},
    {"CenterWider", P::bpCenter, 465, 369, 600, 300, {{0, 34, 600, 334}}},
    {"CenterOddSpare", P::bpCenter, 10, 10, 3, 3, {{3, 3, 6, 6}}},
    {"TopLeft", P::bpTopLeft, 100, 100, 40, 30, {{0, 0, 40, 30}}},
    {"BottomRight", P::bpBottomRight, 100, 100, 40, 30, {{60, 70, 100, 100}}},
    {"BottomLeft", P::bpBottomLeft, 100, 100, 40, 30, {{0, 70, 40, 100}}},
    {"TopRight", P::bpTopRight, 100, 100, 40, 30, {{60, 0, 100, 30}}},
    {"TopRightWider", P::bpTopRight, 100, 100, 140, 30, {{0, 0, 140, 30}}},
    {"Tiled",
     P::bpTiled,
     250,
     120,
     100,
     50,
     {{0, 0, 100, 50},
      {100, 0, 200, 50},
      {200, 0, 300, 50},
      {0, 50, 100, 100},
      {100, 50, 200, 100},
      {200, 50, 300, 100},
      {0, 100, 100, 150},
      {100, 100, 200, 150},
      {200, 100, 300, 150}}},
    {"TiledWidthZero", P::bpTiled, 0, 120, 100, 50, {}},
    {"TiledHeightZero", P::bpTiled, 250, 0, 100, 50, {}},
    {"Stretched", P::bpStretched, 465, 369, 100, 100, {{0, 0, 465, 369}}},
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, GivesTheRectanglesInDrawingOrder) {
    const PlacementCase& c = GetParam();
    // Vectors compare element by element, so a right set of tiles in the wrong order fails too.
    EXPECT_EQ(PicturePlacement(c.Position, c.ControlWidth, c.ControlHeight, c.PictureWidth,
                               c.PictureHeight),
              c.Expected);
}

// The grab shows the picture exactly where the rectangles say, clipped to the control, and the
// parent's background everywhere else.
TEST_P(PlacementTest, PaintsThePictureThere) {
    const PlacementCase& c = GetParam();
    TPelorin control(nullptr);
    control.SetBounds(0, 0, c.ControlWidth, c.ControlHeight);
    control.SetPicturePosition(c.Position);
    LoadPng(*control.WebPicture(), c.PictureWidth, c.PictureHeight);
    // The empty controls still go through the sizing and loading above; only the pixel checks are
    // left out.
    if (c.ControlWidth <= 0 || c.ControlHeight <= 0)
        return; // nothing to see
    const QImage image = Grab(control);
    for (int y = 0; y < c.ControlHeight; ++y)
        for (int x = 0; x < c.ControlWidth; ++x) {
            // A pixel counts as covered if it lies in at least one rectangle. The half-open test
            // keeps the right and bottom edges out, so {3, 3, 6, 6} covers columns 3 to 5.
            bool covered = false;
            for (const TRect& r : c.Expected)
                covered = covered || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
            const QRgb pixel = image.pixel(x, y);
            // Both directions are checked at once: a covered pixel left blue and an uncovered
            // pixel painted over each fail. FAIL leaves the test at the first mismatch, so a wrong
            // placement does not report thousands of pixels.
            if (covered != (pixel != kBackground))
                FAIL() << "pixel (" << x << ", " << y << ") is " << std::hex << pixel;
        }
    // Scaling can spread or blend the single marked pixel, so its exact colour is only checked for
    // unscaled placements.
    if (c.Position == P::bpStretched)
        return;
    // The green corner shows that each tile begins at its own rectangle. The coverage check alone
    // could not tell this, since adjoining red tiles look the same wherever they start. Tiles that
    // start outside the control have no corner to read.
    for (const TRect& r : c.Expected) {
        if (r.Left < c.ControlWidth && r.Top < c.ControlHeight) {
            EXPECT_EQ(image.pixel(r.Left, r.Top), kCorner) << r.Left << ", " << r.Top;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& row) { return std::string(row.param.Name); });

// Tiles advance by the picture's size, and a step of zero or less would never reach the far edge,
// so such sizes must give an empty list.
TEST(PlacementTest, PictureWithoutPositiveSizeGivesNoTiles) {
    EXPECT_TRUE(PicturePlacement(P::bpTiled, 100, 100, 0, 10).empty());
    EXPECT_TRUE(PicturePlacement(P::bpTiled, 100, 100, 10, -1).empty());
}

TEST(PelorinTest, EmptyPictureDrawsNothingInAnyPlacement) {
    // Walks the placements by number up to bpStretched; a value added after that one would not be
    // covered.
    for (int p = 0; p <= static_cast<int>(P::bpStretched); ++p) {
        TPelorin control(nullptr);
        control.SetPicturePosition(static_cast<P>(p));
        const QImage image = Grab(control);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), kBackground) << "placement " << p;
    }
}

// Counts the paints of a shown control, to see which changes ask for one.
class TCountingPelorin : public TPelorin {
public:
    TCountingPelorin() : TPelorin(nullptr) {}
    // Counts paints carried out, not requests: Qt may merge several pending requests into one
    // paint.
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        // The inherited Paint still runs, so the control draws as usual while being counted.
        TPelorin::Paint();
    }
};

// Handling one event can post another, so a single pass might leave a paint pending. Five passes
// let such follow-ups run without waiting for a fixed time.
void SettlePaints() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(PelorinTest, NewControlDefaults) {
    TPelorin control(nullptr);
    EXPECT_EQ(control.Width(), 100);
    EXPECT_EQ(control.Height(), 100);
    EXPECT_EQ(control.PicturePosition(), P::bpTopLeft);
    ASSERT_NE(control.WebPicture(), nullptr);
    EXPECT_TRUE(control.WebPicture()->Empty());
    EXPECT_EQ(control.WebPicture()->FLogPixX, 96);
    EXPECT_EQ(control.WebPicture()->FLogPixY, 96);
    EXPECT_FALSE(control.OnDownLoadProgress.Assigned());
}

TEST(PelorinTest, OnlyAChangedPositionAsksForARepaint) {
    TCountingPelorin control;
    control.show();
    SettlePaints();
    const int before = control.Paints;
    // bpTopLeft is what a new control already has, so this sets an equal value and must not cause
    // a paint.
    control.SetPicturePosition(P::bpTopLeft);
    SettlePaints();
    EXPECT_EQ(control.Paints, before);
    control.SetPicturePosition(P::bpCenter);
    SettlePaints();
    // Exactly one paint is expected here, so a change that asks twice in separate passes would
    // fail.
    EXPECT_EQ(control.Paints, before + 1);
    EXPECT_EQ(control.PicturePosition(), P::bpCenter);
}

TEST(PelorinTest, SettingWebPictureCopiesAndNilEmpties) {
    TCountingPelorin control;
    control.show();
    // The control's own picture object is remembered to show that assigning replaces its content
    // and not the object, so pointers to it stay valid.
    TWebPicture* const own = control.WebPicture();
    TWebPicture other;
    LoadPng(other, 40, 30);
    SettlePaints();
    int paints = control.Paints;

    control.SetWebPicture(&other);
    EXPECT_EQ(control.WebPicture(), own);
    EXPECT_EQ(own->Width(), 40);
    SettlePaints();
    // Only an increase is required, as copying a picture may cause more than one paint.
    EXPECT_GT(control.Paints, paints);

    LoadPng(other, 10, 10); // later changes of the other do not reach the control
    EXPECT_EQ(own->Width(), 40);

    paints = control.Paints;
    // A null pointer empties the picture the control owns; the earlier pointer is still used to
    // see the result.
    control.SetWebPicture(nullptr);
    EXPECT_TRUE(own->Empty());
    SettlePaints();
    EXPECT_GT(control.Paints, paints);
}

TEST(PelorinTest, FailedAssignPassesOutWithoutARepaint) {
    TCountingPelorin control;
    control.show();
    TWebPicture broken;
    classlib::TMemoryStream junk;
    // The 12 bytes are the text without its terminating zero.
    junk.WriteBuffer("not an image", 12);
    // The failed load leaves the source in a state that cannot be assigned, which the next
    // throwing call depends on.
    EXPECT_THROW(broken.LoadFromStream(&junk), classlib::Exception);
    SettlePaints();
    const int paints = control.Paints;
    // The exception has to reach the caller, and the paint count must stay as it was before the
    // attempt.
    EXPECT_THROW(control.SetWebPicture(&broken), classlib::Exception);
    SettlePaints();
    EXPECT_EQ(control.Paints, paints);
}

TEST(PelorinTest, PictureChangeAsksForARepaintFromAnyThread) {
    TCountingPelorin control;
    control.show();
    SettlePaints();
    const int before = control.Paints;
    // Calls the change handler directly on a second thread. Qt widgets may only be updated from
    // the main thread, so the request has to be handed over to it. Joining first makes sure the
    // request has been made before the events are processed.
    std::thread worker([&] { control.WebPicture()->OnChange(control.WebPicture()); });
    worker.join();
    SettlePaints();
    EXPECT_GT(control.Paints, before);
}

// The picture's events are raised by hand with the picture as sender, so no download is needed.
// Each handler must receive the control as sender and the other arguments unchanged.
TEST(PelorinTest, ForwardedEventsNameTheControl) {
    TPelorin control(nullptr);
    TWebPicture& picture = *control.WebPicture();
    std::vector<const classlib::TObject*> senders;
    std::string error;
    std::uint32_t size = 0, total = 0;
    control.OnDownLoadError = TDownloadErrorEvent([&](classlib::TObject* s, const std::string& e) {
        senders.push_back(s);
        error = e;
    });
    control.OnDownLoadComplete =
        TDownloadCompleteEvent([&](classlib::TObject* s) { senders.push_back(s); });
    control.OnDownLoadProgress =
        TDownloadProgressEvent([&](classlib::TObject* s, std::uint32_t n, std::uint32_t t) {
            senders.push_back(s);
            size = n;
            total = t;
        });
    control.OnDownLoadCancel = TDownloadCancelEvent([&](classlib::TObject* s, bool& cancel) {
        senders.push_back(s);
        // The flag is passed by reference, so setting it here has to reach the variable given to
        // the picture's event.
        cancel = true;
    });

    picture.OnDownLoadError(&picture, "Image size is 0");
    picture.OnDownLoadComplete(&picture);
    picture.OnDownLoadProgress(&picture, 4096, 10000);
    bool cancel = false;
    picture.OnDownLoadCancel(&picture, cancel);

    // The parentheses choose the constructor that takes a count: four entries, one for each event
    // raised, all pointing to the control.
    EXPECT_EQ(senders, std::vector<const classlib::TObject*>(4, &control));
    EXPECT_EQ(error, "Image size is 0");
    EXPECT_EQ(size, 4096u);
    EXPECT_EQ(total, 10000u);
    EXPECT_TRUE(cancel); // the handler set the picture's own flag
}

TEST(PelorinTest, UnassignedCancelLeavesTheFlagAsThePictureSetIt) {
    TPelorin control(nullptr);
    // Both starting values are tried, as forwarding that always wrote false or always wrote true
    // would pass with one of them.
    for (const bool initial : {false, true}) {
        bool cancel = initial;
        control.WebPicture()->OnDownLoadCancel(control.WebPicture(), cancel);
        EXPECT_EQ(cancel, initial);
    }
}

TEST(PelorinTest, CancelOnTheControlStopsTheDownload) {
    // The reply is a complete and valid 10000-byte image, so an empty picture afterwards can only
    // be due to the cancel.
    testsupport::TRawHttpServer server(testsupport::TRawHttpServer::Reply(
        testsupport::Head("HTTP/1.1 200 OK", {"Content-Type: image/jpeg", "Content-Length: 10000"}),
        testsupport::JpegBody(10000)));
    TPelorin control(nullptr);
    // Atomic, so the handler may run on the download's thread while the test reads the count.
    std::atomic<int> reads{0};
    control.OnDownLoadCancel = TDownloadCancelEvent([&](classlib::TObject*, bool& cancel) {
        ++reads;
        cancel = true;
    });
    control.WebPicture()->SetURL(server.Url());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !control.WebPicture()->FThreadBusy; }));
    // Cancelling at the first question must end the download without asking again.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(control.WebPicture()->Empty()); // nothing loaded
}

// A control on a device of 120 pixels per logical inch.
class TPelorin120 : public TPelorin {
public:
    explicit TPelorin120(classlib::TComponent* owner) : TPelorin(owner) {}
    // The form reader creates controls by class name through this record: the name, the parent
    // class and a function that makes a new instance for a given owner. It is a local static,
    // built once at first use, so its address stays the same.
    static const classlib::TClassInfo& StaticClass() {
        static const classlib::TClassInfo info{
            "TPelorin120", &TPelorin::StaticClass(), {}, [](classlib::TComponent* owner) {
                return static_cast<classlib::TComponent*>(new TPelorin120(owner));
            }};
        return info;
    }
    // Reports the derived class for an instance, where the inherited method would name the parent.
    const classlib::TClassInfo& ClassType() const override { return StaticClass(); }

protected:
    int metric(PaintDeviceMetric m) const override {
        // Only the two logical resolution queries are changed; width, height and the rest still
        // come from the real widget.
        return m == PdmDpiX || m == PdmDpiY ? 120 : TPelorin::metric(m);
    }
};

TEST(PelorinTest, LoadedFromAFormAdoptsTheDevicesPixelsPerInch) {
    // The class has to be registered before the text is read, since the reader finds it by the
    // name given there.
    classlib::RegisterClass(TPelorin120::StaticClass());
    // Both rows run the same steps. The plain control expects 96, which holds where the test's
    // screen reports 96 logical pixels per inch; the derived one reports 120 itself.
    for (const auto& [cls, expected] : {std::pair{"TPelorin", 96}, std::pair{"TPelorin120", 120}}) {
        const std::string text =
            std::string("object pel: ") + cls + "\n  PicturePosition = bpCenter\nend\n";
        // Read without an owner, so the unique_ptr is what frees the control.
        std::unique_ptr<classlib::TComponent> read(classlib::ReadComponentFromText(text, nullptr));
        auto* control = dynamic_cast<TPelorin*>(read.get());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->WebPicture()->FLogPixX, expected) << cls;
        EXPECT_EQ(control->WebPicture()->FLogPixY, expected) << cls;
        EXPECT_EQ(control->PicturePosition(), P::bpCenter);
    }
    TPelorin120 inCode(nullptr); // never loaded: keeps the picture's own defaults
    EXPECT_EQ(inCode.WebPicture()->FLogPixX, 96);
}

TEST(PelorinTest, FormRoundTripKeepsPositionStretchAndData) {
    TPelorin control(nullptr);
    control.SetName("pel");
    // Differs from the bpTopLeft of a new control, so a position lost on the way would show after
    // reading.
    control.SetPicturePosition(P::bpBottomRight);
    control.WebPicture()->SetStretch(true);
    LoadPng(*control.WebPicture(), 7, 5);
    const std::string text = classlib::WriteComponentToText(control);
    EXPECT_NE(text.find("PicturePosition = bpBottomRight"), std::string::npos) << text;
    EXPECT_NE(text.find("WebPicture.Stretch = True"), std::string::npos) << text;
    EXPECT_NE(text.find("WebPicture.Data = {"), std::string::npos) << text;

    std::unique_ptr<classlib::TComponent> read(classlib::ReadComponentFromText(text, nullptr));
    // A cast to a reference throws if the reader made another class, which ends the test before
    // the result is used.
    auto& back = dynamic_cast<TPelorin&>(*read);
    EXPECT_EQ(back.PicturePosition(), P::bpBottomRight);
    EXPECT_TRUE(back.WebPicture()->Stretch());
    EXPECT_EQ(back.WebPicture()->Width(), 7);
    // Comparing the saved streams byte for byte covers the whole image, where the width of 7 alone
    // could match a different picture.
    classlib::TMemoryStream original, copy;
    control.WebPicture()->SaveToStream(&original);
    back.WebPicture()->SaveToStream(&copy);
    EXPECT_TRUE(std::ranges::equal(original.Bytes(), copy.Bytes()));

    // A new control stores bpTopLeft too: the property has no default.
    TPelorin fresh(nullptr);
    fresh.SetName("fresh");
    EXPECT_NE(classlib::WriteComponentToText(fresh).find("PicturePosition = bpTopLeft"),
              std::string::npos);
}

} // namespace
