// The viewer's settings: read once from the options and the environment, and what Show downloads
// for each entry of the list.

#include "viewer/Settings.h"
#include "viewer/Options.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <string>
#include <vector>

namespace {

TEST(ViewerSettingsTest, TheHostTheListAndTheRefreshAreReadFromTheOptionsAndTheEnvironment) {
    QTemporaryDir folder;
    QFile file(folder.filePath("sources.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"name": "Loop", "location": "https://images.example.org/loop.jpg?band=13"},
                   {"name": "Host", "location": "/pictures/host.jpg"}])");
    file.close();
    TViewerOptions options;
    options.SourcesFile = file.fileName();
    options.RefreshInterval = std::chrono::minutes(5);
    qputenv("PELORIN_IMAGE_HOST", "[::1]:9000");
    const TViewerSettings settings = ReadViewerSettings(options);
    qunsetenv("PELORIN_IMAGE_HOST");

    EXPECT_EQ(settings.ImageHost, "[::1]:9000");
    EXPECT_EQ(settings.Sources,
              (std::vector<TSource>{{"Loop", "https://images.example.org/loop.jpg?band=13", {}},
                                    {"Host", "/pictures/host.jpg", {}}}));
    EXPECT_EQ(settings.RefreshInterval, std::chrono::minutes(5));
    // A URL as it is written; a path on the image host.
    EXPECT_EQ(settings.Location(0), "https://images.example.org/loop.jpg?band=13");
    EXPECT_EQ(settings.Location(1), "http://[::1]:9000/pictures/host.jpg");
    EXPECT_EQ(settings.Location(2), "");
    EXPECT_EQ(settings.IndexOf("http://[::1]:9000/pictures/host.jpg"), 1);
    EXPECT_EQ(settings.IndexOf("/pictures/host.jpg"), -1);
}

TEST(ViewerSettingsTest, ByDefaultTheBuiltInHostTheSixRegionsAndNoRefresh) {
    const TViewerSettings settings;
    EXPECT_EQ(settings.ImageHost, BuiltInImageHost());
    EXPECT_EQ(settings.Sources, DefaultSources());
    EXPECT_EQ(settings.RefreshInterval.count(), 0);
    EXPECT_EQ(settings.Location(0),
              "http://" + settings.ImageHost + "/graphics/satellite/europe.jpg");
}

} // namespace
