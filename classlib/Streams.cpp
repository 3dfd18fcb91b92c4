#include "classlib/Streams.h"

#include "classlib/SysUtils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace classlib {

std::int64_t TStream::Size() {
    const std::int64_t position = Seek(0, TSeekOrigin::Current);
    const std::int64_t size = Seek(0, TSeekOrigin::End);
    Seek(position, TSeekOrigin::Beginning);
    return size;
}

void TStream::SetSize(std::int64_t) {
    throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    if (count != 0 && Read(buffer, count) != count)
        throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count != 0 && Write(buffer, count) != count)
        throw EStreamError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr std::int64_t chunk = 64 * 1024;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(count, chunk)));
    std::int64_t copied = 0;
    while (copied < count) {
        const std::int64_t n = std::min(count - copied, chunk);
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        copied += n;
    }
    return copied;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    const std::int64_t available = Size() - FPosition;
    const std::int64_t n = std::max<std::int64_t>(0, std::min(count, available));
    if (n > 0)
        std::memcpy(buffer, FBytes.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    const auto end = static_cast<std::size_t>(FPosition + count);
    if (FPosition == Size()) {
        FBytes.insert(FBytes.end(), bytes, bytes + count);
    } else {
        if (end > FBytes.size())
            FBytes.resize(end);
        std::memcpy(FBytes.data() + FPosition, bytes, static_cast<std::size_t>(count));
    }
    FPosition += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case TSeekOrigin::Beginning:
        FPosition = offset;
        break;
    case TSeekOrigin::Current:
        FPosition += offset;
        break;
    case TSeekOrigin::End:
        FPosition = Size() + offset;
        break;
    }
    FPosition = std::max<std::int64_t>(0, FPosition);
    return FPosition;
}

void TMemoryStream::SetSize(std::int64_t size) {
    FBytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
    FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear() {
    FBytes = {};
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    source.SetPosition(0);
    const std::int64_t size = source.Size();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    source.ReadBuffer(bytes.data(), size);
    Adopt(std::move(bytes));
}

void TMemoryStream::SaveToStream(TStream& target) const {
    target.WriteBuffer(FBytes.data(), static_cast<std::int64_t>(FBytes.size()));
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileMode::OpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
    TFileStream file(fileName, TFileMode::Create);
    SaveToStream(file);
}

void TMemoryStream::Adopt(std::vector<std::uint8_t>&& bytes) {
    FBytes = std::move(bytes);
    FPosition = 0;
}

std::vector<std::uint8_t> TMemoryStream::Release() {
    std::vector<std::uint8_t> bytes = std::move(FBytes);
    FBytes = {};
    FPosition = 0;
    return bytes;
}

namespace {

std::string FileError(const char* what, const std::string& fileName, const std::string& reason) {
    return std::string(what) + " file \"" + fileName + "\". " + reason;
}

const char* OpenFailure(TFileMode mode) {
    return mode == TFileMode::OpenRead ? "Cannot open" : "Cannot create";
}

// Opens without blocking (a FIFO would wait for its other end), then keeps only a regular file.
// Qt's file device cannot open so; it takes the handle over afterwards.
int OpenRegularFile(const std::string& fileName, TFileMode mode) {
    const char* what = OpenFailure(mode);
    const int flags = mode == TFileMode::OpenRead ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    const int handle = ::open(fileName.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (handle < 0)
        throw EStreamError(FileError(what, fileName, std::strerror(errno)));
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        throw EStreamError(FileError(what, fileName, "Not a regular file"));
    }
    return handle;
}

} // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode)
    : FFile(std::make_unique<QFile>()), FFileName(fileName) {
    const int handle = OpenRegularFile(fileName, mode);
    const QIODevice::OpenMode openMode =
        (mode == TFileMode::OpenRead ? QIODevice::ReadOnly : QIODevice::WriteOnly) |
        QIODevice::Unbuffered;
    if (!FFile->open(handle, openMode, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        throw EStreamError(
            FileError(OpenFailure(mode), fileName, FFile->errorString().toStdString()));
    }
}

TFileStream::TFileStream(std::unique_ptr<QFile> file, std::string fileName)
    : FFile(std::move(file)), FFileName(std::move(fileName)) {}

TFileStream::~TFileStream() = default;

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    const qint64 n = FFile->read(static_cast<char*>(buffer), count);
    if (n < 0)
        throw EStreamError(FileError("Cannot read", FFileName, FFile->errorString().toStdString()));
    return n;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    // A short count tells the caller; WriteBuffer turns it into its error.
    if (count <= 0 || !FFile->isWritable())
        return 0;
    return std::max<qint64>(0, FFile->write(static_cast<const char*>(buffer), count));
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const std::int64_t base = origin == TSeekOrigin::Beginning ? 0
                              : origin == TSeekOrigin::Current ? FFile->pos()
                                                               : FFile->size();
    const std::int64_t position = base + offset;
    if (position < 0 || !FFile->seek(position))
        throw EStreamError(
            FileError("Cannot seek in", FFileName, FFile->errorString().toStdString()));
    return position;
}

std::int64_t TFileStream::Size() {
    return FFile->size();
}

bool TResourceModule::FindResource(const std::string& name) const {
    return !name.empty() && QFileInfo(QString::fromStdString(PathOf(name))).isFile();
}

const TResourceModule& HInstance() {
    static const TResourceModule module(":/");
    return module;
}

namespace {

std::unique_ptr<QFile> OpenResource(const TResourceModule& module, const std::string& name) {
    auto file = std::make_unique<QFile>(QString::fromStdString(module.PathOf(name)));
    if (!module.FindResource(name) || !file->open(QIODevice::ReadOnly))
        throw EStreamError("Resource " + name + " not found");
    return file;
}

} // namespace

TResourceStream::TResourceStream(const TResourceModule& module, const std::string& name)
    : TFileStream(OpenResource(module, name), name) {}

std::int64_t TResourceStream::Write(const void*, std::int64_t) {
    throw EStreamError("Can't write to a read-only resource stream");
}

} // namespace classlib
