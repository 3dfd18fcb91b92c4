#pragma once
/// @file
/// Byte streams: the abstract stream, memory, file and resource streams.

#include "classlib/Export.h"
#include "classlib/Object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QFile;

namespace classlib {

/// What a Seek offset counts from.
enum class TSeekOrigin {
    Beginning, ///< The first byte.
    Current,   ///< The stream's position.
    End        ///< The end of the stream.
};

/// A stream of bytes with a position: the abstract base of memory, file and resource streams.
class PELORIN_CLASSLIB_EXPORT TStream : public TObject {
public:
    /// Moves up to count bytes from the position into the buffer and returns how many it moved
    /// (0 at the end).
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    /// Moves up to count bytes from the buffer to the position and returns how many it moved.
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    /// Moves the position to offset from origin and returns the new position.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    /// The position: the number of bytes before it.
    std::int64_t Position() { return Seek(0, TSeekOrigin::Current); }
    /// Sets Position.
    void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::Beginning); }
    /// The number of bytes in the stream. The base seeks to the end and back.
    virtual std::int64_t Size();
    /// Changes the size. The base raises EStreamError: its size cannot be changed.
    virtual void SetSize(std::int64_t size);

    /// Reads exactly count bytes or raises EStreamError ("Stream read error").
    void ReadBuffer(void* buffer, std::int64_t count);
    /// Writes exactly count bytes or raises EStreamError ("Stream write error").
    void WriteBuffer(const void* buffer, std::int64_t count);
    /// Copies count bytes from the source's position; a count of 0 copies the whole source from
    /// its first byte. Returns the number of bytes copied.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

/// A stream over bytes in memory that it owns and grows as it is written.
class PELORIN_CLASSLIB_EXPORT TMemoryStream : public TStream {
public:
    /// An empty stream.
    TMemoryStream() = default;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    /// Writes at the position, growing the stream as needed.
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    /// The number of bytes held.
    std::int64_t Size() override { return static_cast<std::int64_t>(FBytes.size()); }
    /// Cuts or zero-fills the bytes to that size (a negative one is 0); the position stays within.
    void SetSize(std::int64_t size) override;

    /// The held bytes, read in place.
    std::span<const std::uint8_t> Bytes() const { return FBytes; }
    /// The first held byte, read in place.
    const std::uint8_t* Memory() const { return FBytes.data(); }
    /// Frees the bytes; the stream is empty with its position at 0.
    void Clear();
    /// Replaces the contents by all bytes of the source, read from its first byte.
    void LoadFromStream(TStream& source);
    /// Writes all held bytes at the target's position.
    void SaveToStream(TStream& target) const;
    /// Replaces the contents by the file's bytes.
    void LoadFromFile(const std::string& fileName);
    /// Writes the held bytes to a file, replacing any existing one.
    void SaveToFile(const std::string& fileName) const;

    /// Takes over a buffer without copying it; position 0 after.
    void Adopt(std::vector<std::uint8_t>&& bytes);
    /// Gives the held buffer away; the stream is empty with its position at 0 after.
    std::vector<std::uint8_t> Release();

private:
    std::vector<std::uint8_t> FBytes;
    std::int64_t FPosition = 0;
};

/// How TFileStream opens its file.
enum class TFileMode {
    OpenRead, ///< An existing file, for reading only.
    Create    ///< A new file for writing, replacing any existing one.
};

/// A file opened for reading only, or created (replacing any existing file) for writing, read and
/// written through Qt's file device. Only a regular file opens: a directory, a FIFO or a device is
/// refused at once, without waiting for a writer or reading without end. Raises EStreamError
/// naming the file when it cannot be opened, read or positioned.
class PELORIN_CLASSLIB_EXPORT TFileStream : public TStream {
public:
    /// Opens the file in the mode; raises EStreamError naming it when it cannot.
    TFileStream(const std::string& fileName, TFileMode mode);
    /// Closes the file.
    ~TFileStream() override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    /// Writes at the position; moves nothing on a file opened for reading.
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    /// The file's size.
    std::int64_t Size() override;

protected:
    /// Over a file that is already open; TResourceStream opens its resource so.
    TFileStream(std::unique_ptr<QFile> file, std::string fileName);

private:
    std::unique_ptr<QFile> FFile;
    std::string FFileName;
};

/// A module's raw-data resources. Resources are Qt resources compiled into the program; a module
/// is a folder of that resource tree. HInstance() is the program's own module.
class PELORIN_CLASSLIB_EXPORT TResourceModule {
public:
    /// The module whose resources lie under root, a folder of Qt's resource tree (":/").
    explicit TResourceModule(std::string root) : FRoot(std::move(root)) {}
    /// Whether a raw-data resource of exactly that name exists.
    bool FindResource(const std::string& name) const;
    /// The Qt resource path of the resource of that name.
    std::string PathOf(const std::string& name) const { return FRoot + name; }

private:
    std::string FRoot;
};
/// The program's own module: the root of its Qt resources.
PELORIN_CLASSLIB_EXPORT const TResourceModule& HInstance();

/// The bytes of a resource, read-only and in place. Raises EStreamError when the resource is not
/// found.
class PELORIN_CLASSLIB_EXPORT TResourceStream : public TFileStream {
public:
    /// Opens the module's resource of that name; raises EStreamError when it is not found.
    TResourceStream(const TResourceModule& module, const std::string& name);
    /// Raises EStreamError: a resource is read-only.
    std::int64_t Write(const void* buffer, std::int64_t count) override;
};

} // namespace classlib
