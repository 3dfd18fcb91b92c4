// The viewer with a history: what Show downloads is kept, a kept picture is shown at once and
// asked for conditionally, and the last pictures are shown when the service cannot be reached.
// Without the option nothing is written.

#include "viewer/Form1.h"

#include "support/ChangingService.h"
#include "support/EventLoop.h"

#include "classlib/Application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <string>

using classlib::Application;
using testsupport::ProcessEventsUntil;
using testsupport::TChangingService;

namespace {

class ViewerHistoryTest : public ::testing::Test {
protected:
    // The default style paints progress bars with help from Qt's thread pool, whose hand-overs
    // ThreadSanitizer cannot see; this one paints on the UI thread alone.
    static void SetUpTestSuite() { QApplication::setStyle(QStyleFactory::create("Windows")); }
    void SetUp() override { qputenv("XDG_CACHE_HOME", FCache.path().toLocal8Bit()); }
    void TearDown() override {
        Application().DestroyComponents();
        qunsetenv("XDG_CACHE_HOME");
    }

    // A viewer of the one entry, as main makes it.
    TForm1& Open(const std::string& location, int history = 3) {
        Application().DestroyComponents();
        TViewerSettings settings;
        settings.Sources = {{"Disk", location, {}}};
        settings.History = history;
        Application().CreateForm(FForm);
        FForm->SetSettings(std::move(settings));
        FForm->Show();
        return *FForm;
    }
    void PressShow() { FForm->Button1->findChild<QPushButton*>()->click(); }
    bool WaitUntilIdle() {
        return ProcessEventsUntil([this] { return !FForm->pel->downloading(); });
    }
    // Shows the entry and waits until its download has ended and, when one is kept, for it.
    void ShowAndKeep(bool kept = true) {
        QSignalSpy versions(FForm->History(), &TViewerHistory::versionsChanged);
        QSignalSpy finished(FForm->pel, &TPelorin::downloadFinished);
        PressShow();
        ASSERT_TRUE(ProcessEventsUntil([&] { return finished.count() == 1; }));
        ASSERT_TRUE(WaitUntilIdle());
        if (kept) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return versions.count() == 1; }));
        }
    }
    std::size_t Kept(const std::string& location) const {
        return FForm->History()->Store().Versions(location).size();
    }

    QTemporaryDir FCache;
    TForm1* FForm = nullptr;
};

} // namespace

TEST_F(ViewerHistoryTest, WhatShowDownloadsIsKeptAndShownAgainWhenTheServiceIsGone) {
    std::string location;
    {
        TChangingService service;
        location = service.Url();
        Open(location);
        ShowAndKeep();
        EXPECT_EQ(Kept(location), 1u);
        EXPECT_TRUE(QFileInfo(FCache.filePath("pelorin-viewer/history")).isDir());
    }
    // A viewer started without its service shows the kept picture on Show, and says why the
    // service did not answer.
    TForm1& form = Open(location);
    QSignalSpy failed(form.pel, &TPelorin::downloadFailed);
    PressShow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return form.pel->pictureSize() == QSize(8, 8); }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(form.pel->pictureSize(), QSize(8, 8)) << "the kept picture stays";
    EXPECT_FALSE(form.pel->errorString().isEmpty());
    EXPECT_EQ(form.ShownEntryName(), "Disk");
    EXPECT_EQ(form.PictureTipText().rfind("Disk", 0), 0u);
}

TEST_F(ViewerHistoryTest, AKeptPictureIsConfirmedWithoutADownloadOrReplacedAndKept) {
    TChangingService service;
    Open(service.Url());
    ShowAndKeep();
    // Shown from the history, confirmed by a 304: nothing more is kept.
    ShowAndKeep(false);
    EXPECT_EQ(Kept(service.Url()), 1u);
    ASSERT_EQ(service.Requests().size(), 2u);
    EXPECT_NE(service.Requests()[1].find("\r\nIf-None-Match: \"v1\"\r\n"), std::string::npos);

    service.Publish(2);
    ShowAndKeep();
    EXPECT_EQ(FForm->pel->pictureSize(), QSize(16, 8));
    EXPECT_EQ(Kept(service.Url()), 2u);
    // Kept at most three.
    for (int number : {3, 4}) {
        service.Publish(number);
        ShowAndKeep();
    }
    EXPECT_EQ(Kept(service.Url()), 3u);
}

TEST_F(ViewerHistoryTest, WithoutTheOptionNothingIsWritten) {
    TChangingService service;
    TForm1& form = Open(service.Url(), 0);
    EXPECT_EQ(form.History(), nullptr);
    PressShow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return form.pel->pictureSize() == QSize(8, 8); }));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(QDir(FCache.path()).isEmpty());
}
