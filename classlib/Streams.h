#pragma once
// Byte streams: the abstract stream, memory, file and resource streams.

#include "classlib/Export.h"
#include "classlib/Object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QFile;

namespace classlib {

enum class TSeekOrigin { Beginning, Current, End };

class PELORIN_CLASSLIB_EXPORT TStream : public TObject {
public:
    // Read and Write move up to count bytes and return how many they moved.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, TSeekOrigin::Current); }
    void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::Beginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t size);

    // Move exactly count bytes or raise EStreamError ("Stream read error", "Stream write error").
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);
    // Copies count bytes from the source's position; a count of 0 copies the whole source from
    // its first byte. Returns the number of bytes copied.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

class PELORIN_CLASSLIB_EXPORT TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(FBytes.size()); }
    void SetSize(std::int64_t size) override;

    // The held bytes, read in place.
    std::span<const std::uint8_t> Bytes() const { return FBytes; }
    const std::uint8_t* Memory() const { return FBytes.data(); }
    void Clear();
    // Replaces the contents by all bytes of the source, read from its first byte.
    void LoadFromStream(TStream& source);
    void SaveToStream(TStream& target) const;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    // Takes over a buffer without copying it, and gives the held buffer away; position 0 after
    // both.
    void Adopt(std::vector<std::uint8_t>&& bytes);
    std::vector<std::uint8_t> Release();

private:
    std::vector<std::uint8_t> FBytes;
    std::int64_t FPosition = 0;
};

enum class TFileMode { OpenRead, Create };

// A file opened for reading only, or created (replacing any existing file) for writing, read and
// written through Qt's file device. Only a regular file opens: a directory, a FIFO or a device is
// refused at once, without waiting for a writer or reading without end. Raises EStreamError
// naming the file when it cannot be opened, read or positioned.
class PELORIN_CLASSLIB_EXPORT TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override;

protected:
    // Over a file that is already open; TResourceStream opens its resource so.
    TFileStream(std::unique_ptr<QFile> file, std::string fileName);

private:
    std::unique_ptr<QFile> FFile;
    std::string FFileName;
};

// A module's raw-data resources. Resources are Qt resources compiled into the program; a module
// is a folder of that resource tree. HInstance() is the program's own module.
class PELORIN_CLASSLIB_EXPORT TResourceModule {
public:
    explicit TResourceModule(std::string root) : FRoot(std::move(root)) {}
    // Whether a raw-data resource of exactly that name exists.
    bool FindResource(const std::string& name) const;
    std::string PathOf(const std::string& name) const { return FRoot + name; }

private:
    std::string FRoot;
};
PELORIN_CLASSLIB_EXPORT const TResourceModule& HInstance();

// The bytes of a resource, read-only and in place. Raises EStreamError when the resource is not
// found.
class PELORIN_CLASSLIB_EXPORT TResourceStream : public TFileStream {
public:
    TResourceStream(const TResourceModule& module, const std::string& name);
    std::int64_t Write(const void* buffer, std::int64_t count) override;
};

} // namespace classlib
