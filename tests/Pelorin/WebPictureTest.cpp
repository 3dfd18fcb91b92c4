#include "Pelorin/WebPicture.h"
#include "Pelorin/WebPicturePrivate.h"

#include "classlib/Component.h"
#include "classlib/FormStream.h"
#include "classlib/Graphics.h"
#include "classlib/Streams.h"
#include "classlib/SysUtils.h"
#include "classlib/TypInfo.h"
#include "imaging/ImageErrors.h"
#include "imaging/PictureService.h"

#include "support/NotAFilePaths.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace classlib;
using namespace imaging;

namespace {

const std::string kData = PELORIN_TEST_DATA;

// Opens the protected steps the form reader and the canvas use.
class TestPicture : public TWebPicture {
public:
    using TWebPicture::DefineProperties;
    using TWebPicture::Draw;
    using TWebPicture::ReadData;
    using TWebPicture::WriteData;
};

// Records what DefineProperties defines.
class RecordingFiler : public TFiler {
public:
    void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& read,
                              const std::function<void(TStream&)>& write, bool hasData) override {
        Name = name;
        Read = read;
        Write = write;
        HasData = hasData;
    }
    std::string Name;
    std::function<void(TStream&)> Read;
    std::function<void(TStream&)> Write;
    bool HasData = false;
};

class NotAPicture : public TPersistent {};

std::vector<std::uint8_t> FileBytes(const std::string& name) {
    TMemoryStream stream;
    stream.LoadFromFile(kData + "/" + name);
    return stream.Release();
}

std::unique_ptr<TMemoryStream> FileStream(const std::string& name) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->LoadFromFile(kData + "/" + name);
    return stream;
}

std::vector<std::uint8_t> Saved(TWebPicture& picture) {
    TMemoryStream stream;
    picture.SaveToStream(&stream);
    return stream.Release();
}

// The picture drawn into (10, 20)-(110, 70) of a grey 130 x 90 canvas.
QImage DrawnInto(TestPicture& picture) {
    QImage image(130, 90, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    TCanvas canvas(&painter);
    picture.Draw(canvas, TRect{10, 20, 110, 70});
    return image;
}

bool NothingDrawn(const QImage& image) {
    QImage grey(image.size(), image.format());
    grey.fill(Qt::gray);
    return image == grey;
}

bool Near(QColor actual, QColor expected) {
    return std::abs(actual.red() - expected.red()) <= 30 &&
           std::abs(actual.green() - expected.green()) <= 30 &&
           std::abs(actual.blue() - expected.blue()) <= 30;
}

class WebPicture : public testing::Test {
protected:
    WebPicture() {
        picture.OnChange = TNotifyEvent([this](TObject* sender) {
            EXPECT_EQ(sender, &picture);
            ++changes;
        });
    }
    void Load(const std::string& name) {
        picture.LoadFromStream(FileStream(name).get());
        changes = 0;
    }

    TestPicture picture;
    int changes = 0;
};

TEST_F(WebPicture, NewPictureIsEmptyAndStoresNothing) {
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_TRUE(NothingDrawn(DrawnInto(picture)));
    EXPECT_TRUE(Saved(picture).empty());
    RecordingFiler filer;
    picture.DefineProperties(filer);
    EXPECT_EQ(filer.Name, "Data");
    EXPECT_FALSE(filer.HasData);
}

TEST_F(WebPicture, NilStreamsChangeNothing) {
    Load("baseline.jpg");
    const std::vector<std::function<void()>> calls = {
        [&] { picture.LoadFromStream(nullptr); }, [&] { picture.ReadData(nullptr); },
        [&] { picture.SaveToStream(nullptr); }, [&] { picture.WriteData(nullptr); }};
    for (const auto& call : calls) {
        EXPECT_NO_THROW(call());
        EXPECT_FALSE(picture.Empty());
        EXPECT_EQ(picture.Width(), 32);
        EXPECT_EQ(Saved(picture), FileBytes("baseline.jpg"));
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(WebPicture, LoadFromStreamTakesTheWholeSourceWhereverItStands) {
    auto source = FileStream("baseline.jpg");
    source->Seek(0, TSeekOrigin::End);
    picture.LoadFromStream(source.get());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_EQ(picture.Height(), 16);
    EXPECT_EQ(Saved(picture), FileBytes("baseline.jpg"));
}

struct PixelsPerInchCase {
    int LogPixX;
    int LogPixY;
    int Width;
    int Height;
};

class SizeInDevicePixels : public testing::TestWithParam<PixelsPerInchCase> {};

// A 5 x 10 pixel image is 132 x 265 HIMETRIC: the sizes round, never truncate, and round twice
// (at 144 pixels per inch 5 pixels are 7, not 7.5 rounded to 8).
TEST_P(SizeInDevicePixels, RoundsToTheNearestPixel) {
    TWebPicture picture;
    picture.LoadFromFile(kData + "/five-by-ten.png");
    picture.FLogPixX = GetParam().LogPixX;
    picture.FLogPixY = GetParam().LogPixY;
    EXPECT_EQ(picture.Width(), GetParam().Width);
    EXPECT_EQ(picture.Height(), GetParam().Height);
    picture.SetWidth(1);
    picture.SetHeight(1);
    EXPECT_EQ(picture.Width(), GetParam().Width);
}

INSTANTIATE_TEST_SUITE_P(Table, SizeInDevicePixels,
                         testing::Values(PixelsPerInchCase{96, 96, 5, 10},
                                         PixelsPerInchCase{120, 120, 6, 13},
                                         PixelsPerInchCase{144, 144, 7, 15},
                                         PixelsPerInchCase{192, 48, 10, 5}));

TEST_F(WebPicture, DrawCoversExactlyTheRectangleUpright) {
    Load("quadrants.png");
    for (bool stretch : {false, true}) {
        picture.SetStretch(stretch);
        const QImage image = DrawnInto(picture);
        EXPECT_PRED2(Near, image.pixelColor(10, 20), QColor(Qt::red));
        EXPECT_PRED2(Near, image.pixelColor(109, 20), QColor(Qt::green));
        EXPECT_PRED2(Near, image.pixelColor(10, 69), QColor(Qt::blue));
        EXPECT_PRED2(Near, image.pixelColor(109, 69), QColor(Qt::white));
        for (const QPoint outside :
             {QPoint(9, 20), QPoint(10, 19), QPoint(110, 69), QPoint(109, 70)})
            EXPECT_EQ(image.pixelColor(outside), QColor(Qt::gray))
                << outside.x() << "," << outside.y();
    }
}

TEST_F(WebPicture, LoadFromFileWithAMissingPathKeepsTheOldPictureButIsEmpty) {
    Load("baseline.jpg");
    EXPECT_NO_THROW(picture.LoadFromFile(kData + "/no-such-file.jpg"));
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_EQ(picture.Height(), 16);
    EXPECT_TRUE(NothingDrawn(DrawnInto(picture)));
    EXPECT_EQ(Saved(picture), FileBytes("baseline.jpg"));
    EXPECT_EQ(changes, 0);
}

class NotAFileLocation : public WebPicture,
                         public testing::WithParamInterface<testsupport::TNotAFile> {};

TEST_P(NotAFileLocation, LeavesThePictureEmptyWithItsBytesAndRaisesNoChange) {
    const testsupport::TNotAFilePaths paths;
    Load("baseline.jpg");
    picture.SetURL("FILE://" + paths.Path(GetParam()));
    EXPECT_TRUE(picture.Empty());
    EXPECT_FALSE(picture.FThreadBusy);
    EXPECT_EQ(Saved(picture), FileBytes("baseline.jpg"));
    EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, NotAFileLocation, testing::ValuesIn(testsupport::kNotAFiles),
                         testsupport::NotAFileName);

TEST_F(WebPicture, LoadFromFileWithANonImageHoldsItsBytes) {
    Load("baseline.jpg");
    EXPECT_NO_THROW(picture.LoadFromFile(kData + "/not-an-image.txt"));
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(Saved(picture), FileBytes("not-an-image.txt"));
    EXPECT_EQ(changes, 0);
}

TEST_F(WebPicture, LoadFromFileRaisesOnChangeOnceAndSwallowsItsException) {
    picture.LoadFromFile(kData + "/baseline.jpg");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(picture.Empty());

    picture.OnChange = TNotifyEvent([](TObject*) { throw std::runtime_error("handler failed"); });
    EXPECT_NO_THROW(picture.LoadFromFile(kData + "/quadrants.png"));
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 32); // decoded before the handler ran
}

TEST_F(WebPicture, LoadFromStreamWithANonImageRaisesAndHoldsTheBytes) {
    Load("baseline.jpg");
    try {
        picture.LoadFromStream(FileStream("not-an-image.txt").get());
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not load image. Invalid format");
    }
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_TRUE(NothingDrawn(DrawnInto(picture)));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Saved(picture), FileBytes("not-an-image.txt"));
    RecordingFiler filer;
    picture.DefineProperties(filer);
    EXPECT_TRUE(filer.HasData);
    TMemoryStream data;
    filer.Write(data);
    EXPECT_EQ(data.Release(), FileBytes("not-an-image.txt"));
}

TEST_F(WebPicture, DataReadsWithoutOnChangeAndWritesTheHeldBytes) {
    RecordingFiler filer;
    picture.DefineProperties(filer);
    auto data = FileStream("progressive.jpg");
    filer.Read(*data);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 32);

    picture.DefineProperties(filer);
    EXPECT_TRUE(filer.HasData);
    TMemoryStream written;
    filer.Write(written);
    EXPECT_EQ(written.Release(), FileBytes("progressive.jpg"));

    EXPECT_THROW(picture.ReadData(FileStream("corrupt.jpg").get()), Exception);
    EXPECT_EQ(changes, 0);
}

TEST_F(WebPicture, AssignFromNilDropsEverything) {
    Load("baseline.jpg");
    picture.Assign(nullptr);
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_TRUE(Saved(picture).empty());
    EXPECT_EQ(changes, 0);
}

TEST_F(WebPicture, AssignFromAnotherClassEmptiesButKeepsTheBytes) {
    Load("baseline.jpg");
    NotAPicture other;
    EXPECT_NO_THROW(picture.Assign(&other));
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(Saved(picture), FileBytes("baseline.jpg"));
    RecordingFiler filer;
    picture.DefineProperties(filer);
    EXPECT_FALSE(filer.HasData);
    EXPECT_EQ(changes, 0);
}

TEST_F(WebPicture, AssignFromAPictureTakesOnlyItsBytes) {
    TWebPicture source;
    source.LoadFromFile(kData + "/quadrants.png");
    Load("baseline.jpg");
    picture.SetStretch(true);
    picture.OnDownLoadError = TDownloadErrorEvent([](TObject*, const std::string&) {});
    picture.FLogPixX = 192;

    picture.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(Saved(picture), FileBytes("quadrants.png"));
    EXPECT_TRUE(picture.Stretch());
    EXPECT_TRUE(picture.OnDownLoadError.Assigned());
    EXPECT_FALSE(picture.FThreadBusy);
    EXPECT_EQ(Saved(source), FileBytes("quadrants.png"));
}

TEST_F(WebPicture, AssignFromItselfDecodesAgain) {
    Load("baseline.jpg");
    picture.Assign(&picture);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_EQ(Saved(picture), FileBytes("baseline.jpg"));
}

TEST_F(WebPicture, AssignFromAnUndecodablePictureRaises) {
    TWebPicture source;
    source.LoadFromFile(kData + "/corrupt.jpg");
    Load("baseline.jpg");
    EXPECT_THROW(picture.Assign(&source), Exception);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(WebPicture, DecodeLimitKeepsThePreviousPicture) {
    Load("five-by-ten.png");
    TPictureSettings settings = picture.Settings();
    settings.Decode.Pixels = 100;
    picture.SetSettings(settings);
    try {
        picture.LoadFromStream(FileStream("baseline.jpg").get());
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not allocate memory for image");
    }
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 5);
    EXPECT_EQ(Saved(picture), FileBytes("baseline.jpg"));
    EXPECT_EQ(changes, 0);
    // The limit is this picture's own.
    TWebPicture other;
    other.LoadFromStream(FileStream("baseline.jpg").get());
    EXPECT_EQ(other.Width(), 32);
}

// The defaults are process-wide, so they are set in a child process of their own.
TEST(WebPictureSettingsDeathTest, APictureStartsWithTheDefaultsSetBeforeItWasCreated) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto setDefaults = [] {
        const TWebPicture before;
        TPictureSettings settings;
        settings.Download.DownloadLimit = 5;
        settings.Decode.Pixels = 100;
        SetDefaultPictureSettings(settings);
        TWebPicture after;
        const bool taken = DefaultPictureSettings() == settings && after.Settings() == settings &&
                           before.Settings() == TPictureSettings{};
        after.LoadFromFile(kData + "/baseline.jpg"); // 512 pixels: over the limit
        std::_Exit(taken && after.Empty() ? 0 : 1);
    };
    EXPECT_EXIT(setDefaults(), testing::ExitedWithCode(0), "");
}

TEST_F(WebPicture, LoadFromResourceName) {
    const TResourceModule module(":/pictures/");
    picture.LoadFromResourceName(module, "Missing");
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(changes, 0);

    picture.LoadFromResourceName(module, "Quadrants");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_EQ(Saved(picture), FileBytes("quadrants.png"));

    EXPECT_THROW(picture.LoadFromResourceName(module, "Text"), Exception);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
}

// Each way bytes reach the picture, given an image file and the resource holding the same bytes.
struct LoaderCase {
    const char* Name;
    std::function<void(TestPicture&, const std::string& file, const std::string& resource)> Load;
    bool KeepsPictureOnOutOfMemory;
};

class EveryLoader : public WebPicture, public testing::WithParamInterface<LoaderCase> {
protected:
    // Runs the loader and returns what it raised; fails when that is not the framework's own.
    template <class E> std::string Raised(const std::string& file, const std::string& resource) {
        try {
            GetParam().Load(picture, file, resource);
        } catch (const E& e) {
            EXPECT_EQ(dynamic_cast<const EImageError*>(&e), nullptr);
            return e.Message();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raised " << typeid(e).name() << ": " << e.what();
            return {};
        }
        ADD_FAILURE() << "no exception";
        return {};
    }
};

TEST_P(EveryLoader, RaisesTheFrameworksExceptionForBytesNoDecoderReads) {
    Load("baseline.jpg");
    EXPECT_EQ(Raised<Exception>("not-an-image.txt", "Text"),
              "Could not load image. Invalid format");
    EXPECT_EQ(picture.Width(), 0);
}

TEST_P(EveryLoader, RaisesOutOfMemoryOverTheDecodeLimit) {
    Load("five-by-ten.png");
    TPictureSettings settings = picture.Settings();
    settings.Decode.Pixels = 100;
    picture.SetSettings(settings);
    EXPECT_EQ(Raised<EOutOfMemory>("baseline.jpg", "Baseline"),
              "Could not allocate memory for image");
    EXPECT_EQ(picture.Width(), GetParam().KeepsPictureOnOutOfMemory ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryLoader,
    testing::Values(LoaderCase{"LoadFromStream",
                               [](TestPicture& p, const std::string& file, const std::string&) {
                                   p.LoadFromStream(FileStream(file).get());
                               },
                               true},
                    LoaderCase{"ReadData",
                               [](TestPicture& p, const std::string& file, const std::string&) {
                                   p.ReadData(FileStream(file).get());
                               },
                               true},
                    // Assign drops the decoded picture before it decodes the source's bytes.
                    LoaderCase{"Assign",
                               [](TestPicture& p, const std::string& file, const std::string&) {
                                   TWebPicture source;
                                   source.LoadFromFile(kData + "/" + file);
                                   p.Assign(&source);
                               },
                               false},
                    LoaderCase{"LoadFromResourceName",
                               [](TestPicture& p, const std::string&, const std::string& resource) {
                                   p.LoadFromResourceName(TResourceModule(":/pictures/"), resource);
                               },
                               true},
                    LoaderCase{"SetURL",
                               [](TestPicture& p, const std::string&, const std::string& resource) {
                                   p.SetURL("RES://pictures/" + resource);
                               },
                               true}),
    [](const testing::TestParamInfo<LoaderCase>& row) { return std::string(row.param.Name); });

TEST(WebPictureClass, PublishesItsPropertiesInOrderAndIsRegistered) {
    std::vector<std::string> names;
    for (const auto& prop : TWebPicture::StaticClass().Props)
        names.push_back(prop.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Stretch", "OnDownLoadError", "OnDownLoadComplete",
                                               "OnDownLoadCancel", "OnDownLoadProgress"}));
    const TPropInfo* stretch = FindPublishedProp(TWebPicture::StaticClass(), "Stretch");
    ASSERT_NE(stretch, nullptr);
    EXPECT_FALSE(stretch->Default.has_value()); // always stored
    TWebPicture picture;
    stretch->Set(picture, true);
    EXPECT_TRUE(picture.Stretch());
    EXPECT_EQ(FindClass("TWebPicture"), &TWebPicture::StaticClass());
}

TEST(WebPictureThreads, DrawingNeverSeesAHalfReplacedPicture) {
    TestPicture picture;
    const auto small = FileBytes("five-by-ten.png");
    const auto large = FileBytes("quadrants.png");
    const auto smallDecoded = DecodePicture(small, {});
    const auto largeDecoded = DecodePicture(large, {});
    // The worker swaps the pictures until the reads are done, and stops after a small one.
    constexpr int kReads = 3000;
    std::atomic<int> reads{0};
    std::thread worker([&] {
        for (int i = 0; i < 2 || reads < kReads || i % 2 == 1; ++i)
            TWebPicturePrivate::InstallDecoded(picture, std::vector(i % 2 ? small : large),
                                               i % 2 ? smallDecoded : largeDecoded);
    });
    for (; reads < kReads; ++reads) {
        // Taken in one step, the bytes and the picture must belong together.
        const auto held = TWebPicturePrivate::Held(picture);
        const int width = held.Picture ? held.Picture->Size().width() : 0;
        EXPECT_TRUE((held.Bytes.empty() && width == 0) || (held.Bytes == small && width == 5) ||
                    (held.Bytes == large && width == 32))
            << held.Bytes.size() << " bytes held with a picture " << width << " pixels wide";
        const int shown = picture.Width();
        EXPECT_TRUE(shown == 0 || shown == 5 || shown == 32) << shown;
        DrawnInto(picture);
    }
    worker.join();
    EXPECT_EQ(Saved(picture), small);
    EXPECT_EQ(picture.Width(), 5);
}

// A component that stores a picture, as the image control does.
class TPictureHolder : public TComponent {
public:
    explicit TPictureHolder(TComponent* owner) : TComponent(owner) {}
    static const TClassInfo& StaticClass() {
        static const TClassInfo info{"TPictureHolder",
                                     &TComponent::StaticClass(),
                                     {MakeObjectProp<TPictureHolder, TWebPicture>(
                                         "Picture", [](TPictureHolder& h) { return &h.Picture; })},
                                     [](TComponent* owner) { return new TPictureHolder(owner); }};
        return info;
    }
    const TClassInfo& ClassType() const override { return StaticClass(); }
    TWebPicture Picture;
};

class FormText : public testing::Test {
protected:
    FormText() { RegisterClass(TPictureHolder::StaticClass()); }
    std::unique_ptr<TPictureHolder> ReadBack(const std::string& text) {
        return std::unique_ptr<TPictureHolder>(
            static_cast<TPictureHolder*>(ReadComponentFromText(text, nullptr)));
    }
};

TEST_F(FormText, DataAndStretchSurviveARoundTrip) {
    TPictureHolder holder(nullptr);
    holder.SetName("Holder");
    holder.Picture.LoadFromFile(kData + "/baseline.jpg");
    const std::string text = WriteComponentToText(holder);
    EXPECT_NE(text.find("Picture.Stretch = False"), std::string::npos) << text;
    EXPECT_NE(text.find("Picture.Data = {"), std::string::npos) << text;

    const auto copy = ReadBack(text);
    EXPECT_FALSE(copy->Picture.Empty());
    EXPECT_EQ(copy->Picture.Width(), 32);
    EXPECT_EQ(Saved(copy->Picture), FileBytes("baseline.jpg"));
    EXPECT_EQ(WriteComponentToText(*copy), text);
}

TEST_F(FormText, EmptyPictureStoresNoDataAndUndecodableDataIsRefused) {
    TPictureHolder holder(nullptr);
    holder.SetName("Holder");
    holder.Picture.SetStretch(true);
    const std::string empty = WriteComponentToText(holder);
    EXPECT_NE(empty.find("Picture.Stretch = True"), std::string::npos) << empty;
    EXPECT_EQ(empty.find("Data"), std::string::npos) << empty;
    EXPECT_TRUE(ReadBack(empty)->Picture.Stretch());

    EXPECT_THROW(holder.Picture.LoadFromStream(FileStream("corrupt.jpg").get()), Exception);
    const std::string corrupt = WriteComponentToText(holder);
    EXPECT_NE(corrupt.find("Picture.Data = {"), std::string::npos) << corrupt;
    EXPECT_THROW(ReadBack(corrupt), Exception);
}

} // namespace
