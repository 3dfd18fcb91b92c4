// The image control as assistive technology reads it through QAccessible: its role, name,
// description and busy state, and the events that tell of their changes.
#include "Pelorin/Pelorin.h"

#include "support/EventLoop.h"
#include "support/JpegBody.h"
#include "support/RawHttpServer.h"

#include <gtest/gtest.h>

#include <QAccessible>
// Only Qt's platform layer can switch accessibility on without an assistive technology running;
// until it is on, Qt hands no accessibility event to an update handler.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using testsupport::Head;
using testsupport::JpegBody;
using testsupport::ProcessEventsUntil;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;

namespace {

const QString kData = PELORIN_TEST_DATA;

QAccessibleInterface* Accessible(TPelorin& control) {
    return QAccessible::queryAccessibleInterface(&control);
}

void SetAccessibilityActive(bool active) {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

// What assistive technology is told about one control, while the log lives.
class TAccessibilityLog {
public:
    explicit TAccessibilityLog(TPelorin& control) : FControl(&control) {
        Current = this;
        FPrevious = QAccessible::installUpdateHandler(&Handle);
        SetAccessibilityActive(true);
    }
    ~TAccessibilityLog() {
        SetAccessibilityActive(false);
        QAccessible::installUpdateHandler(FPrevious);
        Current = nullptr;
    }
    TAccessibilityLog(const TAccessibilityLog&) = delete;
    TAccessibilityLog& operator=(const TAccessibilityLog&) = delete;

    int Count(QAccessible::Event type) const {
        return static_cast<int>(std::count(Events.begin(), Events.end(), type));
    }

    std::vector<QAccessible::Event> Events;
    int BusyChanges = 0;

private:
    static void Handle(QAccessibleEvent* event) {
        if (!Current || event->object() != Current->FControl)
            return;
        Current->Events.push_back(event->type());
        if (event->type() == QAccessible::StateChanged &&
            static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().busy)
            ++Current->BusyChanges;
    }

    static inline TAccessibilityLog* Current = nullptr;
    TPelorin* FControl;
    QAccessible::UpdateHandler FPrevious;
};

} // namespace

TEST(PelorinAccessible, IsAGraphicNamedByItsAccessibleNameElseTheFileNameOfItsLocation) {
    TPelorin control(nullptr);
    QAccessibleInterface* accessible = Accessible(control);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Graphic);
    EXPECT_EQ(accessible->text(QAccessible::Name), "");

    const struct {
        QString Location;
        QString Name;
    } cases[] = {
        {"http://images.example.org/graphics/satellite/europe.jpg?day=1#top", "europe.jpg"},
        {"https://images.example.org/a%20map.jpg", "a map.jpg"},
        {"FILE://" + kData + "/five-by-ten.png", "five-by-ten.png"},
        {"FILE://" + kData + "/not-there.png", "not-there.png"},
        {"RES://MAP", "MAP"},
    };
    for (const auto& c : cases) {
        control.load(c.Location);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.Name) << c.Location.toStdString();
    }
    control.setAccessibleName("Satellite map");
    EXPECT_EQ(accessible->text(QAccessible::Name), "Satellite map");
}

TEST(PelorinAccessible, DescribesThePictureAndTellsWhenItChanges) {
    TPelorin control(nullptr);
    TAccessibilityLog log(control);
    QAccessibleInterface* accessible = Accessible(control);
    EXPECT_EQ(accessible->text(QAccessible::Description), "No picture");

    control.load("FILE://" + kData + "/five-by-ten.png");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !control.pictureSize().isEmpty(); }));
    EXPECT_EQ(accessible->text(QAccessible::Description), "5 x 10 pixels");
    EXPECT_GE(log.Count(QAccessible::DescriptionChanged), 1);
    EXPECT_GE(log.Count(QAccessible::NameChanged), 1);

    // Once the control has a name of its own, the location leaves it alone.
    control.setAccessibleName("Map");
    log.Events.clear();
    control.load("FILE://" + kData + "/quadrants.png");
    ProcessEventsUntil([&] { return log.Count(QAccessible::DescriptionChanged) > 0; });
    EXPECT_EQ(log.Count(QAccessible::NameChanged), 0);
    EXPECT_NE(accessible->text(QAccessible::Description), "5 x 10 pixels");

    // What the application says of the control follows the picture's own description.
    control.load("FILE://" + kData + "/five-by-ten.png");
    ASSERT_TRUE(ProcessEventsUntil([&] { return control.pictureSize() == QSize(5, 10); }));
    control.setAccessibleDescription("Double-click to enlarge.");
    EXPECT_EQ(accessible->text(QAccessible::Description),
              "5 x 10 pixels. Double-click to enlarge.");
}

// The server holds the body back until the busy state has been read.
TEST(PelorinAccessible, IsBusyWhileItDownloads) {
    const std::string body = JpegBody(3000);
    std::atomic<bool> release{false};
    TRawHttpServer server([&](TRawExchange& exchange) {
        exchange.Send(
            Head("HTTP/1.1 200 OK", {"Content-Type: image/jpeg", "Content-Length: 3000"}));
        while (!release && exchange.Pause(std::chrono::milliseconds(5))) {
        }
        exchange.Send(body);
    });
    TPelorin control(nullptr);
    TAccessibilityLog log(control);
    QAccessibleInterface* accessible = Accessible(control);
    EXPECT_FALSE(accessible->state().busy);

    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(ProcessEventsUntil([&] { return control.downloading(); }));
    EXPECT_TRUE(accessible->state().busy);
    EXPECT_EQ(log.BusyChanges, 1);
    release = true;
    ASSERT_TRUE(ProcessEventsUntil([&] { return !control.downloading(); }));
    EXPECT_FALSE(accessible->state().busy);
    EXPECT_EQ(log.BusyChanges, 2);
    EXPECT_EQ(accessible->text(QAccessible::Description), "8 x 8 pixels");
}
