// Downloads from servers that misbehave on purpose. Every download must end, with an error event
// or the break-off the download rules load, the picture keeping its image unless those rules
// load one, and memory bounded by the download limit (lowered here, with the stall time, so the
// cases are quick).

#include "Pelorin/WebPicture.h"

#include "classlib/Streams.h"
#include "net/Internet.h"

#include "support/JpegBody.h"
#include "support/RawHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace classlib;
using namespace net;
using testsupport::Head;
using testsupport::JpegBody;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;

namespace {

// Set at compile time by the PELORIN_TEST_DATA macro. It serves both as the source of the starting
// picture and as the target of the redirect to a file.
const std::string kData = PELORIN_TEST_DATA;
// 64 * 1024 is 65536, the number written out in kOverLimit, so the two have to change together.
constexpr std::uint64_t kLimit = 64 * 1024;

// These endings are compared whole with what the test logs: "error " followed by the text passed
// to OnDownLoadError, or the bare word for completion. A change of wording in the picture's
// messages has to be made here too.
const std::string kNotOpened = "error Cannot open http connection";
const std::string kNotImage = "error Resource is not of image type : {url}";
const std::string kNoSize = "error Image size is 0";
const std::string kOverLimit = "error Image larger than the download limit of 65536 bytes";
const std::string kInvalid = "error Could not load image. Invalid format";
const std::string kTooLarge = "error Could not allocate memory for image";
const std::string kLoaded = "complete";

// The length is text, not a number, so that a case can send values that do not fit an integer or
// that are padded with hundreds of zeros. Both standard headers go in front of the extra ones.
std::string ImageHead(const std::string& length, std::vector<std::string> extra = {}) {
    extra.insert(extra.begin(), {"Content-Type: image/jpeg", "Content-Length: " + length});
    return Head("HTTP/1.1 200 OK", extra);
}

// Sends the same bytes again and again, a few kilobytes a millisecond, until the server stops.
void SendForever(TRawExchange& exchange, const std::string& bytes) {
    // Whole copies are joined until the batch holds at least 8000 bytes: the 1000-byte filler
    // gives 8 copies, and a 1007-byte chunk gives 8 copies or 8056 bytes. Empty input would keep
    // this loop running for ever.
    std::string batch;
    while (batch.size() < 8000)
        batch += bytes;
    // The first batch goes out before Pause is asked, so the client gets some data even if the
    // server is already stopping. A false result from Pause ends the script.
    do
        exchange.Send(batch);
    while (exchange.Pause(std::chrono::milliseconds(1)));
}

// A JPEG whose frame header claims the given size; its data is that of an 8 x 8 image.
std::string JpegClaiming(int width, int height) {
    // Overwrites the size fields in place, so the string keeps its length and a Content-Length
    // taken from it stays true. It relies on JpegBody writing a baseline frame, the one marked FF
    // C0.
    std::string jpeg = JpegBody(1000);
    const std::size_t frame = jpeg.find("\xFF\xC0");
    // After the two marker bytes come two of segment length and one of precision, so height starts
    // at offset 5 and width at 7, each high byte first. 65500 is 0xFFDC and is stored as FF DC.
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

// One row of the table: the script plays the server's side of an exchange, and the ending is the
// only event the download may raise.
struct THostileCase {
    const char* name;
    std::function<void(TRawExchange&)> script;
    std::string ending; // the last event; "{url}" stands for the URL
};

class HostileServer : public testing::TestWithParam<THostileCase> {
protected:
    // Handlers log under the mutex, so an event may be raised on a thread other than the one that
    // reads the list.
    void Log(std::string entry) {
        std::lock_guard lock(FMutex);
        FEvents.push_back(std::move(entry));
    }
    // Returns a copy taken under the lock, so the comparison runs on a list that can no longer
    // change.
    std::vector<std::string> Events() const {
        std::lock_guard lock(FMutex);
        return FEvents;
    }

    mutable std::mutex FMutex;
    std::vector<std::string> FEvents;
};

// The saved stream stands for the picture's content: equal bytes before and after a download mean
// that the image was kept.
std::string SavedBytes(TWebPicture& picture) {
    TMemoryStream stream;
    picture.SaveToStream(&stream);
    const auto bytes = stream.Bytes();
    return {bytes.begin(), bytes.end()};
}

TEST_P(HostileServer, EndsWithAnErrorOrTheBreakOffTheRulesLoad) {
    const THostileCase& c = GetParam();
    TRawHttpServer server(c.script);
    TWebPicture picture;
    // The settings are copied, two download fields are changed and the whole is set back, so the
    // others keep their values. This has to come before the server's URL is set.
    TPictureSettings settings = picture.Settings();
    settings.Download.DownloadLimit = kLimit;
    settings.Download.StallTime = std::chrono::seconds(1);
    picture.SetSettings(settings);
    // The file is loaded by the time SetURL returns, as the width is checked without running the
    // event loop. The handlers are assigned later, so this load leaves no entry in the event list.
    picture.SetURL("FILE://" + kData + "/baseline.jpg");
    const std::string before = SavedBytes(picture);
    ASSERT_EQ(picture.Width(), 32);

    // Keeps the highest size any progress event reports, which is checked against the limit at the
    // end.
    std::uint32_t largest = 0;
    picture.OnDownLoadProgress = TDownloadProgressEvent(
        [&](TObject*, std::uint32_t size, std::uint32_t) { largest = std::max(largest, size); });
    picture.OnDownLoadError =
        TDownloadErrorEvent([&](TObject*, const std::string& err) { Log("error " + err); });
    picture.OnDownLoadComplete = TDownloadCompleteEvent([&](TObject*) { Log(kLoaded); });
    picture.SetURL(server.Url());

    QElapsedTimer timer;
    timer.start();
    // Runs the event loop in turns of up to 10 ms while the download is busy. The 60 seconds are
    // far above the one-second stall time and turn a hang into a failed test.
    while (picture.FThreadBusy && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(picture.FThreadBusy) << "the download did not end";

    // The server's URL is known only at run time, so the mark is replaced in a copy of the row's
    // ending; 5 is the length of "{url}".
    std::string ending = c.ending;
    if (const auto at = ending.find("{url}"); at != std::string::npos)
        ending.replace(at, 5, server.Url());
    // The list must hold exactly one event, so an error followed by a completion, or the same
    // error twice, fails as well.
    EXPECT_EQ(Events(), std::vector<std::string>{ending});
    // Never more body held than the limit allows.
    EXPECT_LE(largest, kLimit);
    if (ending == kLoaded) {
        EXPECT_NE(SavedBytes(picture), before);
    } else {
        EXPECT_EQ(SavedBytes(picture), before);
        EXPECT_EQ(picture.Width(), 32);
    }
}

// Its 1000 characters are 3e8 in hexadecimal, the chunk size written in EndlessChunkedBody.
// Changing the length here breaks that chunk framing.
const std::string kFiller(1000, 'f');

INSTANTIATE_TEST_SUITE_P(
    Table, HostileServer,
    testing::Values(
        THostileCase{"EndlessBody",
                     [](TRawExchange& e) {
                         e.Send(ImageHead("100000000"));
                         SendForever(e, kFiller);
                     },
                     kOverLimit},
        THostileCase{"EndlessChunkedBody",
                     [](TRawExchange& e) {
                         // The stated length of 100 is far below the limit, so the refusal has to
                         // come from counting the bytes that arrive.
                         e.Send(ImageHead("100", {"Transfer-Encoding: chunked"}));
                         SendForever(e, "3e8\r\n" + kFiller + "\r\n");
                     },
                     kOverLimit},
        // Nothing of the body arrives: the read breaks off empty and nothing can be decoded.
        THostileCase{"BodyThatStalls",
                     [](TRawExchange& e) {
                         // The head is complete and promises 5000 bytes, so the wait ends through
                         // the one-second stall time set in the test.
                         e.Send(ImageHead("5000"));
                         e.Stall();
                     },
                     kInvalid},
        // A drip never counts as a stall: the whole image arrives, one byte at a time.
        THostileCase{"SlowDrip",
                     [](TRawExchange& e) {
                         // The head is dripped along with the body, so slow header reading is
                         // covered too.
                         const std::string response = ImageHead("700") + JpegBody(700);
                         for (const char byte : response) {
                             e.Send(std::string(1, byte));
                             e.Pause(std::chrono::milliseconds(1));
                         }
                     },
                     kLoaded},
        // Beyond the signed 32-bit range the length does not convert.
        THostileCase{"ContentLengthOfTwoGibibytes",
                     [](TRawExchange& e) {
                         // 2147483648 is 2^31, one more than a signed 32-bit integer can hold.
                         e.Send(ImageHead("2147483648"));
                         SendForever(e, kFiller);
                     },
                     kNoSize},
        THostileCase{"ContentLengthOfTwoGigabytes",
                     [](TRawExchange& e) {
                         // 2000000000 still fits in 31 bits, so this length converts and it is the
                         // download limit that refuses it.
                         e.Send(ImageHead("2000000000"));
                         SendForever(e, kFiller);
                     },
                     kOverLimit},
        // Refused from the header, before any pixel memory is taken.
        THostileCase{"JpegClaiming65500By65500",
                     [](TRawExchange& e) {
                         // 65500 is the largest side the decoder accepts, so the header passes and
                         // the size check has to refuse about 4.29 thousand million pixels.
                         const std::string jpeg = JpegClaiming(65500, 65500);
                         e.Send(ImageHead(std::to_string(jpeg.size())) + jpeg);
                     },
                     kTooLarge},
        // Beyond the largest size the JPEG decoder knows.
        THostileCase{"JpegClaiming65535By65535",
                     [](TRawExchange& e) {
                         // 65535 is the most the two-byte size fields can hold.
                         const std::string jpeg = JpegClaiming(65535, 65535);
                         e.Send(ImageHead(std::to_string(jpeg.size())) + jpeg);
                     },
                     kInvalid},
        THostileCase{"RedirectToAFile",
                     [](TRawExchange& e) {
                         // The target exists and is the very image already loaded, so following
                         // the redirect would leave the saved bytes equal. Only the event list
                         // tells a refusal from a load.
                         e.Send(Head(
                             "HTTP/1.1 302 Found",
                             {"Location: file://" + kData + "/baseline.jpg", "Content-Length: 0"}));
                     },
                     kNotOpened},
        THostileCase{"RedirectToAnotherScheme",
                     [](TRawExchange& e) {
                         e.Send(
                             Head("HTTP/1.1 302 Found", {"Location: gopher://127.0.0.1:1/image.jpg",
                                                         "Content-Length: 0"}));
                     },
                     kNotOpened},
        // A value that does not fit the header buffer leaves the previous query's text in it.
        THostileCase{"ContentTypeOver255Characters",
                     [](TRawExchange& e) {
                         // The value has 306 characters and still begins with "image/", and the
                         // body is a valid JPEG, so only the length of the header can cause the
                         // refusal.
                         e.Send(Head("HTTP/1.1 200 OK",
                                     {"Content-Type: image/" + std::string(300, 'x'),
                                      "Content-Length: 700"}) +
                                JpegBody(700));
                     },
                     kNotImage},
        THostileCase{"ContentLengthOver255Characters",
                     [](TRawExchange& e) {
                         // The 303 characters still spell the number 700, the true body size, so
                         // it is the length of the text that fails and not its value.
                         e.Send(ImageHead(std::string(300, '0') + "700") + JpegBody(700));
                     },
                     kNoSize},
        THostileCase{"HeaderLineOf200Kilobytes",
                     [](TRawExchange& e) {
                         e.Send(ImageHead("700", {"X-Filler: " + std::string(200000, 'x')}) +
                                JpegBody(700));
                     },
                     kNotOpened},
        THostileCase{"ThousandsOfHeaders",
                     [](TRawExchange& e) {
                         // Together these headers come to about 180 kilobytes, close to the single
                         // long line above, yet the image loads: many short lines are accepted
                         // where one huge line is not.
                         std::vector<std::string> headers;
                         for (int i = 0; i < 5000; ++i)
                             headers.push_back("X-Filler-" + std::to_string(i) + ": " +
                                               kFiller.substr(0, 20));
                         e.Send(ImageHead("700", headers) + JpegBody(700));
                     },
                     kLoaded},
        THostileCase{"EndlessHeaders",
                     [](TRawExchange& e) {
                         // Written by hand without the blank line that ends a head, so every
                         // further line still counts as a header.
                         e.Send("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n");
                         SendForever(e, "X-Filler: " + kFiller + "\r\n");
                     },
                     kNotOpened},
        THostileCase{"ConnectionClosedMidHeader",
                     [](TRawExchange& e) {
                         // The cut falls inside a header value, before the head is complete, so
                         // there is no response to judge by type or length.
                         e.Send("HTTP/1.1 200 OK\r\nContent-Type: ima");
                         e.Close();
                     },
                     kNotOpened}),
    [](const testing::TestParamInfo<THostileCase>& row) { return std::string(row.param.name); });

} // namespace
