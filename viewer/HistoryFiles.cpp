#include "viewer/HistoryFiles.h"

#include "viewer/HistoryLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool Refused(const QString& path, const QString& why) {
    qCInfo(lcHistory).noquote() << "Cannot use" << path + ":" << why;
    return false;
}

} // namespace

bool MakeHistoryFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return Refused(path, "it is a symbolic link");
    if (!info.exists() && !QDir().mkdir(path, kOwnerOnly | QFileDevice::ExeOwner) &&
        !QFileInfo(path).isDir())
        return Refused(path, "the folder cannot be made");
    // Made meanwhile by another viewer, or there before: it must still be a real folder.
    const QFileInfo made(path);
    if (made.isSymLink() || !made.isDir())
        return Refused(path, "it is not a folder");
    return true;
}

bool WriteHistoryFile(const QString& path, std::span<const std::uint8_t> bytes, bool replace) {
    // QSaveFile writes through a link to its target: a link is refused first.
    const QFileInfo info(path);
    if (info.isSymLink())
        return Refused(path, "it is a symbolic link");
    if (info.exists() && (!replace || !info.isFile()))
        return Refused(path, "it exists");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Refused(path, file.errorString());
    const auto size = static_cast<qint64>(bytes.size());
    if (!file.setPermissions(kOwnerOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        file.cancelWriting();
        return Refused(path, file.errorString());
    }
    if (!file.commit())
        return Refused(path, file.errorString());
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadHistoryFile(const QString& path, qint64 largest) {
    // Opened without following a link and without waiting on a pipe, then checked on what was
    // opened: a file swapped between a check and the open cannot be what is read.
    const int descriptor =
        open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        Refused(path, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        Refused(path, file.errorString());
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        Refused(path, "it is not a regular file");
        return std::nullopt;
    }
    if (status.st_size > largest) {
        Refused(path, "it is larger than " + QString::number(largest) + " bytes");
        return std::nullopt;
    }
    // The file may have grown since: no more than its size then is read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    const qint64 read =
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (read < 0) {
        Refused(path, file.errorString());
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(read));
    return bytes;
}

QDateTime HistoryFileModified(const QString& path) {
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(
        qint64{status.st_mtim.tv_sec} * 1000 + status.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
}
