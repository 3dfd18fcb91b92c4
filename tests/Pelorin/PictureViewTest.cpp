// The picture view as a user and an application meet it: fitted, at actual size pixel for pixel,
// zoomed about the cursor, panned, following its control's picture and outliving it.
#include "ViewPictures.h"

#include "Pelorin/Pelorin.h"
#include "Pelorin/PictureFrame.h"
#include "Pelorin/PictureView.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <ostream>

using testsupport::ProcessEventsUntil;
using viewtest::Grab;
using viewtest::WritePng;

namespace {

const QColor kBackground = Qt::blue;
const QColor kPicture = Qt::red;

class PictureView : public testing::Test {
protected:
    PictureView() {
        QPalette palette;
        palette.setColor(QPalette::Window, kBackground);
        View->setPalette(palette);
        View->resize(300, 300);
        View->show();
    }
    ~PictureView() override {
        View.reset();
        // Nothing of a test's tiles outlives it.
        QThreadPool::globalInstance()->waitForDone();
    }

    // Loads the location into the control that the view shows (or, as the viewer's Show does,
    // into its picture), and waits for the view to take the picture.
    void Load(const QString& location, bool throughPicture = false) {
        bool changed = false;
        const auto connection = QObject::connect(View.get(), &TPictureView::pictureChanged,
                                                 [&changed] { changed = true; });
        if (throughPicture)
            Control.WebPicture()->SetURL(location.toStdString());
        else
            Control.load(location);
        EXPECT_TRUE(ProcessEventsUntil([&] { return changed; })) << location.toStdString();
        QObject::disconnect(connection);
    }

    // The view drawn once every tile it wants has come.
    QImage Settled(std::function<bool(const QImage&)> done) {
        QImage image;
        EXPECT_TRUE(ProcessEventsUntil([&] { return done(image = Grab(*View)); }));
        return image;
    }

    // The image point at a point of the view.
    QPointF ImagePointAt(QPointF viewPoint) const {
        return View->imageCentre() +
               (viewPoint - QPointF(View->width(), View->height()) / 2) / View->zoom();
    }

    QTemporaryDir Folder;
    QDir Dir{Folder.path()};
    TPelorin Control{static_cast<classlib::TComponent*>(nullptr)};
    std::unique_ptr<TPictureView> View = std::make_unique<TPictureView>();
};

// The bounding rectangle of the pixels that are not the background.
QRect Extent(const QImage& image) {
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != kBackground)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

TEST_F(PictureView, FitsThePictureAndStaysFittedWhenResized) {
    int sizeChanges = 0;
    QObject::connect(View.get(), &TPictureView::pictureSizeChanged, [&] { ++sizeChanges; });
    View->setControl(&Control);
    Load(WritePng(Dir, "wide.png", {400, 200}, kPicture));
    EXPECT_EQ(View->pictureSize(), QSize(400, 200));
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_TRUE(View->fitted());
    EXPECT_DOUBLE_EQ(View->zoom(), 0.75);
    // Touching the left and right sides, centred down, the picture's aspect.
    Settled([](const QImage& image) { return Extent(image) == QRect(0, 75, 300, 150); });

    View->resize(100, 300);
    EXPECT_TRUE(View->fitted());
    EXPECT_DOUBLE_EQ(View->zoom(), 0.25);
    Settled([](const QImage& image) { return Extent(image) == QRect(0, 125, 100, 50); });
}

TEST_F(PictureView, ActualSizeShowsThePixelsOfTheDecode) {
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(viewtest::Noise({600, 400}), TJSAMP_420);
    const QImage decode = FullRgbDecode(jpeg);
    View->resize(200, 150);
    View->setControl(&Control);
    Load(viewtest::WriteFile(Dir, "noise.jpg", jpeg));
    View->actualSize();
    View->setImageCentre({301, 207});
    EXPECT_DOUBLE_EQ(View->zoom(), 1);
    EXPECT_FALSE(View->fitted());
    // The view's top-left pixel shows image pixel (301 - 100, 207 - 75).
    const QImage expected = decode.copy(201, 132, 200, 150);
    Settled([&](const QImage& image) { return image == expected; });
}

// An input event sent to the view at a point of it.
struct ZoomCase {
    const char* Name;
    std::function<void(TPictureView&, QPointF)> Send;
    bool Larger;
};

void PrintTo(const ZoomCase& c, std::ostream* out) {
    *out << c.Name;
}

void SendWheel(TPictureView& view, QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers) {
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
}

void SendPinch(TPictureView& view, QPointF at, double value) {
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              at, at, view.mapToGlobal(at), value, QPointF());
    QCoreApplication::sendEvent(&view, &pinch);
}

const ZoomCase kZoomCases[] = {
    {"WheelUp",
     [](TPictureView& v, QPointF at) {
         SendWheel(v, at, {0, 120}, Qt::NoModifier);
     },
     true},
    {"WheelDown",
     [](TPictureView& v, QPointF at) {
         SendWheel(v, at, {0, -240}, Qt::NoModifier);
     },
     false},
    {"PinchOut", [](TPictureView& v, QPointF at) { SendPinch(v, at, 0.3); }, true},
    {"PinchIn", [](TPictureView& v, QPointF at) { SendPinch(v, at, -0.2); }, false},
};

class PictureViewZoom : public PictureView, public testing::WithParamInterface<ZoomCase> {};

TEST_P(PictureViewZoom, KeepsThePointUnderTheCursor) {
    View->setControl(&Control);
    Load(WritePng(Dir, "square.png", {1000, 1000}, kPicture));
    View->setZoom(1);
    const QPointF cursor(70.25, 210.5);
    const QPointF before = ImagePointAt(cursor);
    const double zoom = View->zoom();
    GetParam().Send(*View, cursor);
    EXPECT_EQ(View->zoom() > zoom, GetParam().Larger) << View->zoom();
    EXPECT_FALSE(View->fitted());
    // Within a device pixel.
    const QPointF moved = (ImagePointAt(cursor) - before) * View->zoom();
    EXPECT_LT(std::abs(moved.x()), 1);
    EXPECT_LT(std::abs(moved.y()), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureViewZoom, testing::ValuesIn(kZoomCases),
                         [](const auto& row) { return std::string(row.param.Name); });

struct PanCase {
    const char* Name;
    std::function<void(TPictureView&)> Send;
    QPointF Moved; // of the image point at the view's centre
};

void PrintTo(const PanCase& c, std::ostream* out) {
    *out << c.Name;
}

void SendKey(TPictureView& view, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
}

void SendDrag(TPictureView& view, QPointF from, QPointF to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, view.mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, view.mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
}

// At zoom 2 in a 300 x 300 view, where an arrow key or a notch moves a tenth of the view.
const PanCase kPanCases[] = {
    {"Drag",
     [](TPictureView& v) {
         SendDrag(v, {100, 100}, {60, 120});
     },
     {20, -10}},
    {"ShiftWheelDown",
     [](TPictureView& v) {
         SendWheel(v, {10, 10}, {0, -120}, Qt::ShiftModifier);
     },
     {0, 15}},
    {"ShiftWheelSideways",
     [](TPictureView& v) {
         SendWheel(v, {10, 10}, {120, 0}, Qt::ShiftModifier);
     },
     {-15, 0}},
    {"ArrowRight", [](TPictureView& v) { SendKey(v, Qt::Key_Right); }, {15, 0}},
    {"ArrowUp", [](TPictureView& v) { SendKey(v, Qt::Key_Up); }, {0, -15}},
};

class PictureViewPan : public PictureView, public testing::WithParamInterface<PanCase> {};

TEST_P(PictureViewPan, MovesThePicture) {
    View->setControl(&Control);
    Load(WritePng(Dir, "square.png", {1000, 1000}, kPicture));
    View->setZoom(2);
    const QPointF before = View->imageCentre();
    GetParam().Send(*View);
    const QPointF moved = View->imageCentre() - before;
    EXPECT_DOUBLE_EQ(moved.x(), GetParam().Moved.x());
    EXPECT_DOUBLE_EQ(moved.y(), GetParam().Moved.y());
    EXPECT_DOUBLE_EQ(View->zoom(), 2);
    EXPECT_FALSE(View->fitted());
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureViewPan, testing::ValuesIn(kPanCases),
                         [](const auto& row) { return std::string(row.param.Name); });

struct NextPictureCase {
    const char* Name;
    const char* File; // the next picture's, "first.png" for the same location
    QSize Size;
    bool Kept;
    bool ThroughPicture = false; // given to the control's picture, not the control
};

void PrintTo(const NextPictureCase& c, std::ostream* out) {
    *out << c.Name;
}

const NextPictureCase kNextPictureCases[] = {
    {"SameLocationAndSize", "first.png", {1000, 1000}, true},
    {"SameLocationOtherSize", "first.png", {1000, 900}, false},
    {"OtherLocationSameSize", "second.png", {1000, 1000}, false},
    {"OtherLocationOfThePictureSameSize", "second.png", {1000, 1000}, false, true},
};

class PictureViewNextPicture : public PictureView,
                               public testing::WithParamInterface<NextPictureCase> {};

TEST_P(PictureViewNextPicture, KeepsThePlaceOnlyOfARefresh) {
    const NextPictureCase& c = GetParam();
    View->setControl(&Control);
    Load(WritePng(Dir, "first.png", {1000, 1000}, kPicture));
    View->setZoom(2);
    View->setImageCentre({300, 400});
    Load(WritePng(Dir, c.File, c.Size, Qt::green), c.ThroughPicture);
    EXPECT_EQ(View->pictureSize(), c.Size);
    EXPECT_EQ(View->fitted(), !c.Kept);
    if (c.Kept) {
        EXPECT_DOUBLE_EQ(View->zoom(), 2);
        EXPECT_EQ(View->imageCentre(), QPointF(300, 400));
    }
    // The new picture is what is drawn.
    Settled([](const QImage& image) { return image.pixelColor(150, 150) == Qt::green; });
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureViewNextPicture, testing::ValuesIn(kNextPictureCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// A loop's frames take the place of the control's picture, at the place it was shown.
TEST_F(PictureView, ShowsFramesInPlaceOfThePictureAndKeepsThePlace) {
    View->setControl(&Control);
    Load(WritePng(Dir, "first.png", {1000, 1000}, kPicture));
    View->setZoom(2);
    View->setImageCentre({300, 400});
    const auto frameOf = [](QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        image.save(&buffer, "PNG");
        // Held at an eighth: drawn at 2, enlarged.
        return TPictureFrame::Decode(
            std::span(reinterpret_cast<const std::uint8_t*>(png.constData()),
                      static_cast<std::size_t>(png.size())),
            {125, 125});
    };
    const TPictureFrame green = frameOf({1000, 1000}, Qt::green);
    ASSERT_EQ(green.Size(), QSize(1000, 1000));
    View->setFrame(green);
    EXPECT_EQ(View->pictureSize(), QSize(1000, 1000));
    EXPECT_DOUBLE_EQ(View->zoom(), 2);
    EXPECT_EQ(View->imageCentre(), QPointF(300, 400));
    Settled([](const QImage& image) { return image.pixelColor(150, 150) == Qt::green; });

    // The control's own picture comes back at the same place; its changes wait meanwhile.
    View->setFrame({});
    EXPECT_DOUBLE_EQ(View->zoom(), 2);
    Settled([](const QImage& image) { return image.pixelColor(150, 150) == kPicture; });
    View->setFrame(frameOf({500, 400}, Qt::green));
    EXPECT_EQ(View->pictureSize(), QSize(500, 400));
    EXPECT_TRUE(View->fitted()) << "another size";
    Load(WritePng(Dir, "first.png", {1000, 1000}, Qt::yellow));
    Settled([](const QImage& image) { return image.pixelColor(150, 150) == Qt::green; });
    EXPECT_TRUE(TPictureFrame::Decode({}).IsNull());
}

TEST_F(PictureView, OutlivesItsControl) {
    auto control = std::make_unique<TPelorin>(static_cast<classlib::TComponent*>(nullptr));
    View->setControl(control.get());
    control->load(WritePng(Dir, "square.png", {400, 400}, kPicture));
    ASSERT_TRUE(ProcessEventsUntil([&] { return View->pictureSize() == QSize(400, 400); }));
    control.reset();
    EXPECT_EQ(View->control(), nullptr);
    // The picture it shared stays shown.
    EXPECT_EQ(View->pictureSize(), QSize(400, 400));
    Settled([](const QImage& image) { return image.pixelColor(150, 150) == kPicture; });
}

TEST_F(PictureView, LoadsALocationIntoAControlOfItsOwn) {
    View->load(WritePng(Dir, "square.png", {64, 32}, kPicture));
    ASSERT_NE(View->control(), nullptr);
    EXPECT_EQ(View->control()->location(), "FILE://" + Dir.filePath("square.png"));
    EXPECT_TRUE(ProcessEventsUntil([&] { return View->pictureSize() == QSize(64, 32); }));
}

// The control binds its picture's events to itself; a view that follows it leaves them so.
TEST_F(PictureView, LeavesThePictureEventsToTheControl) {
    TWebPicture& picture = *Control.WebPicture();
    const auto bindings = [&] {
        return std::vector<const void*>{
            picture.OnChange.Data(),           picture.OnDownLoadError.Data(),
            picture.OnDownLoadComplete.Data(), picture.OnDownLoadCancel.Data(),
            picture.OnDownLoadProgress.Data(), picture.OnDownloadStart.Data(),
            picture.OnDownloadEnd.Data()};
    };
    const std::vector<const void*> before = bindings();
    View->setControl(&Control);
    Load(WritePng(Dir, "square.png", {40, 40}, kPicture));
    EXPECT_EQ(bindings(), before);
    EXPECT_EQ(before.front(), &Control);
}

// Tiles still being converted for a view that is destroyed are dropped; the picture they read
// stays alive until they are done.
TEST_F(PictureView, DestroyedWhileItsTilesAreConverted) {
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(viewtest::Noise({1500, 1500}), TJSAMP_420);
    View->setControl(&Control);
    Load(viewtest::WriteFile(Dir, "noise.jpg", jpeg));
    View->actualSize();
    View->repaint();
    View.reset();
    Control.SetWebPicture(nullptr);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(testsupport::ProcessQueuedEvents());
}

TEST_F(PictureView, IsAGraphicDescribedBySizeAndZoom) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(View.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Graphic);
    EXPECT_EQ(accessible->text(QAccessible::Description), "No picture");
    View->setControl(&Control);
    Load(WritePng(Dir, "wide.png", {400, 200}, kPicture));
    EXPECT_EQ(accessible->text(QAccessible::Description), "400 x 200 pixels, zoom 75 %");
    View->setZoom(2);
    EXPECT_EQ(accessible->text(QAccessible::Description), "400 x 200 pixels, zoom 200 %");
}

} // namespace
