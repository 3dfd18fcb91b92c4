#include "classlib/Streams.h"

#include "classlib/SysUtils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace classlib {

std::int64_t TStream::Size() {
    const std::int64_t position = Seek(0, TSeekOrigin::Current);
    const std::int64_t size = Seek(0, TSeekOrigin::End);
    Seek(position, TSeekOrigin::Beginning);
    return size;
}

void TStream::SetSize(std::int64_t) {
    throw Exception("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    if (count != 0 && Read(buffer, count) != count)
        throw Exception("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count != 0 && Write(buffer, count) != count)
        throw Exception("Stream write error");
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

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : FFileName(fileName) {
    const int flags = mode == TFileMode::OpenRead ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    FHandle = ::open(fileName.c_str(), flags | O_CLOEXEC, 0666);
    if (FHandle < 0)
        throw Exception(
            (mode == TFileMode::OpenRead ? "Cannot open file \"" : "Cannot create file \"") +
            fileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
    if (FHandle >= 0)
        ::close(FHandle);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(FHandle, bytes + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Exception("Cannot read file \"" + FFileName + "\". " + std::strerror(errno));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(FHandle, bytes + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::Beginning ? SEEK_SET
                       : origin == TSeekOrigin::Current ? SEEK_CUR
                                                        : SEEK_END;
    const off_t position = ::lseek(FHandle, offset, whence);
    if (position < 0)
        throw Exception("Cannot seek in file \"" + FFileName + "\". " + std::strerror(errno));
    return position;
}

bool TResourceModule::FindResource(const std::string& name) const {
    return !name.empty() && QFileInfo(QString::fromStdString(PathOf(name))).isFile();
}

const TResourceModule& HInstance() {
    static const TResourceModule module(":/");
    return module;
}

TResourceStream::TResourceStream(const TResourceModule& module, const std::string& name) {
    QFile file(QString::fromStdString(module.PathOf(name)));
    if (!module.FindResource(name) || !file.open(QIODevice::ReadOnly))
        throw Exception("Resource " + name + " not found");
    const QByteArray bytes = file.readAll();
    FData.Adopt(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::int64_t TResourceStream::Read(void* buffer, std::int64_t count) {
    return FData.Read(buffer, count);
}

std::int64_t TResourceStream::Write(const void*, std::int64_t) {
    throw Exception("Can't write to a read-only resource stream");
}

std::int64_t TResourceStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    return FData.Seek(offset, origin);
}

} // namespace classlib
