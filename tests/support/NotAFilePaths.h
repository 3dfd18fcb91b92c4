#pragma once
// Paths that name no readable regular file: a directory, a FIFO that nobody writes, and a path
// that goes on through a file. Tests run as root, where permissions make no file unreadable.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace testsupport {

enum class TNotAFile { Directory, Fifo, ThroughAFile };
inline constexpr TNotAFile kNotAFiles[] = {TNotAFile::Directory, TNotAFile::Fifo,
                                           TNotAFile::ThroughAFile};

inline std::string NotAFileName(const testing::TestParamInfo<TNotAFile>& row) {
    switch (row.param) {
    case TNotAFile::Directory:
        return "Directory";
    case TNotAFile::Fifo:
        return "Fifo";
    case TNotAFile::ThroughAFile:
        return "ThroughAFile";
    }
    return "Unknown";
}

// Made in a temporary folder that goes with this object.
class TNotAFilePaths {
public:
    TNotAFilePaths() {
        EXPECT_EQ(::mkfifo(Path(TNotAFile::Fifo).c_str(), 0600), 0);
        std::ofstream(Folder() + "/file") << "bytes";
    }

    std::string Path(TNotAFile kind) const {
        switch (kind) {
        case TNotAFile::Directory:
            return Folder();
        case TNotAFile::Fifo:
            return Folder() + "/fifo";
        case TNotAFile::ThroughAFile:
            return Folder() + "/file/inside";
        }
        return {};
    }

private:
    std::string Folder() const { return FDir.path().toStdString(); }

    QTemporaryDir FDir;
};

} // namespace testsupport
