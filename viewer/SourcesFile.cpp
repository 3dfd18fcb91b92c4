#include "viewer/SourcesFile.h"

#include "viewer/FrameTimes.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

// Far more than 200 entries of the longest name and location take unescaped.
constexpr qint64 kMaxBytes = 1024 * 1024;
constexpr qsizetype kMaxEntries = 200;
constexpr qsizetype kMaxNameCharacters = 100;
constexpr qsizetype kMaxLocationCharacters = 2048;
const QString kName = QStringLiteral("name");
const QString kLocation = QStringLiteral("location");
const QString kFrames = QStringLiteral("frames");
const QString kEvery = QStringLiteral("every");
const QString kDelay = QStringLiteral("delay");
const QString kCount = QStringLiteral("count");
// Any time fills a frames location in for its check: the fields all have a fixed width.
const QDateTime kSomeTime(QDate(2026, 2, 4), QTime(14, 0), QTimeZone::utc());

// A text as a JSON string, so that quotes and control characters show in a message.
QString Quoted(const QString& text) {
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

[[noreturn]] void Refuse(const QString& path, const QString& problem) {
    throw InvalidSources(("The sources file \"" + path + "\" " + problem + ".").toStdString());
}

// A bad entry, named by its position and, once its name is known to be usable, that name.
[[noreturn]] void RefuseEntry(const QString& path, qsizetype index, const QString& name,
                              const QString& problem) {
    const QString entry = "entry " + QString::number(index + 1) +
                          (name.isEmpty() ? QString() : " (" + Quoted(name) + ")");
    throw InvalidSources(
        ("The sources file \"" + path + "\", " + entry + ": " + problem + ".").toStdString());
}

QByteArray ReadBytes(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        Refuse(path, "does not exist");
    // A directory, a device or a pipe: refused before opening, which could block on a pipe.
    if (!info.isFile())
        Refuse(path, "is not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(path, "cannot be read: " + file.errorString());
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        Refuse(path, "cannot be read: " + file.errorString());
    if (bytes.size() > kMaxBytes)
        Refuse(path, "is larger than 1 MiB");
    return bytes;
}

// Line and column, from 1, of a byte offset; columns count characters, not bytes.
QString PlaceOf(const QByteArray& bytes, qsizetype offset) {
    const QByteArrayView before =
        QByteArrayView(bytes).first(std::clamp<qsizetype>(offset, 0, bytes.size()));
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    const QByteArrayView line = before.sliced(lineStart);
    // Each character has one byte that is not a continuation byte (10xxxxxx).
    const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return "line " + QString::number(before.count('\n') + 1) + ", column " +
           QString::number(characters + 1);
}

QJsonArray ParseArray(const QString& path, const QByteArray& bytes) {
    if (!QByteArrayView(bytes).isValidUtf8())
        Refuse(path, "is not UTF-8 text");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        Refuse(path,
               "is not valid JSON at " + PlaceOf(bytes, error.offset) + ": " + error.errorString());
    if (!document.isArray())
        Refuse(path, R"(does not hold a JSON array of {"name": ..., "location": ...} objects)");
    const QJsonArray array = document.array();
    if (array.isEmpty())
        Refuse(path, "holds no entries");
    if (array.size() > kMaxEntries)
        Refuse(path, "holds " + QString::number(array.size()) + " entries; at most " +
                         QString::number(kMaxEntries) + " are allowed");
    return array;
}

std::optional<QString> NameProblem(const QString& name) {
    if (name.trimmed().isEmpty())
        return "its name is empty";
    const qsizetype characters = name.toUcs4().size();
    if (characters > kMaxNameCharacters)
        return "its name is " + QString::number(characters) + " characters long; at most " +
               QString::number(kMaxNameCharacters) + " are allowed";
    if (std::any_of(name.begin(), name.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return "its name " + Quoted(name) + " contains a control character";
    return std::nullopt;
}

// The location as written is checked; `requested` is what is requested from it (a frames
// location with its fields filled in).
std::optional<QString> LocationProblem(const QString& location, const QString& what = "location",
                                       const QString& requested = {}) {
    if (location.size() > kMaxLocationCharacters)
        return "its " + what + " is " + QString::number(location.size()) +
               " characters long; at most " + QString::number(kMaxLocationCharacters) +
               " are allowed";
    const QString quoted = "its " + what + " " + Quoted(location);
    // The location is requested as it is written: anything else must be percent-encoded.
    if (std::any_of(location.begin(), location.end(),
                    [](QChar c) { return c.unicode() <= ' ' || c.unicode() >= 0x7F; }))
        return quoted + " contains a space, a control character or a non-ASCII character; "
                        "percent-encode it";
    const QString asked = requested.isEmpty() ? location : requested;
    const bool isPath = asked.startsWith('/');
    const QUrl url(isPath ? "http://host" + asked : asked, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") ||
        url.host().isEmpty())
        return quoted + R"( is neither an http or https URL nor a path beginning with "/")";
    // A password in a plain file, sent with every request: the viewer takes no credentials.
    if (!url.userInfo().isEmpty())
        return quoted + " holds a user name or password";
    return std::nullopt;
}

// A whole number from the smallest to the largest, or why the field is not one.
std::optional<QString> WholeNumberProblem(const QJsonObject& frames, const QString& key,
                                          int smallest, int largest) {
    const QJsonValue value = frames.value(key);
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != std::floor(number) || number < smallest || number > largest)
        return "its frames have no \"" + key + "\" that is a whole number from " +
               QString::number(smallest) + " to " + QString::number(largest);
    return std::nullopt;
}

TFrames ReadFrames(const QString& path, qsizetype index, const QString& name,
                   const QJsonValue& value) {
    if (!value.isObject())
        RefuseEntry(path, index, name,
                    R"(its "frames" is not an object with a "location", "every" and "count")");
    const QJsonObject frames = value.toObject();
    for (const QString& key : frames.keys())
        if (key != kLocation && key != kEvery && key != kDelay && key != kCount)
            RefuseEntry(path, index, name,
                        "its frames have the field " + Quoted(key) +
                            R"(; frames have only "location", "every", "delay" and "count")");
    if (!frames.value(kLocation).isString())
        RefuseEntry(path, index, name, R"(its frames have no "location" text)");
    const QString location = frames.value(kLocation).toString();
    if (const auto problem = FramePatternProblem(location))
        RefuseEntry(path, index, name, "its frames location " + Quoted(location) + ": " + *problem);
    if (const auto problem =
            LocationProblem(location, "frames location", FrameLocation(location, kSomeTime)))
        RefuseEntry(path, index, name, *problem);
    for (const auto& [key, smallest, largest] :
         {std::tuple{kEvery, 1, 1440}, std::tuple{kCount, 1, 240}})
        if (const auto problem = WholeNumberProblem(frames, key, smallest, largest))
            RefuseEntry(path, index, name, *problem);
    if (frames.contains(kDelay))
        if (const auto problem = WholeNumberProblem(frames, kDelay, 0, 1440))
            RefuseEntry(path, index, name, *problem);
    return {location.toStdString(), frames.value(kEvery).toInt(), frames.value(kDelay).toInt(),
            frames.value(kCount).toInt()};
}

TSource ReadEntry(const QString& path, qsizetype index, const QJsonValue& value) {
    if (!value.isObject())
        RefuseEntry(path, index, {}, R"(it is not an object with a "name" and a "location")");
    const QJsonObject entry = value.toObject();
    if (!entry.value(kName).isString())
        RefuseEntry(path, index, {}, R"(it has no "name" text)");
    const QString name = entry.value(kName).toString();
    if (const auto problem = NameProblem(name))
        RefuseEntry(path, index, {}, *problem);
    for (const QString& key : entry.keys())
        if (key != kName && key != kLocation && key != kFrames)
            RefuseEntry(path, index, name,
                        "it has the field " + Quoted(key) +
                            R"(; an entry has only "name", "location" and "frames")");
    if (!entry.value(kLocation).isString())
        RefuseEntry(path, index, name, R"(it has no "location" text)");
    const QString location = entry.value(kLocation).toString();
    if (const auto problem = LocationProblem(location))
        RefuseEntry(path, index, name, *problem);
    TSource source{name.toStdString(), location.toStdString(), std::nullopt};
    if (entry.contains(kFrames))
        source.Frames = ReadFrames(path, index, name, entry.value(kFrames));
    return source;
}

} // namespace

QString DefaultSourcesFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/pelorin-viewer/sources.json";
}

std::vector<TSource> ReadSourcesFile(const QString& path) {
    const QJsonArray array = ParseArray(path, ReadBytes(path));
    std::vector<TSource> sources;
    sources.reserve(static_cast<std::size_t>(array.size()));
    QHash<QString, qsizetype> positions;
    for (qsizetype i = 0; i < array.size(); ++i) {
        TSource source = ReadEntry(path, i, array.at(i));
        const QString name = QString::fromStdString(source.Name);
        if (const auto earlier = positions.constFind(name); earlier != positions.cend())
            RefuseEntry(path, i, name,
                        "it has the same name as entry " + QString::number(*earlier + 1));
        positions.insert(name, i);
        sources.push_back(std::move(source));
    }
    return sources;
}

std::vector<TSource> ChooseSources(const QString& named) {
    if (!named.isEmpty())
        return ReadSourcesFile(named);
    const QString path = DefaultSourcesFile();
    // Only a missing file means "not chosen": a dangling link is the user's and is refused.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return DefaultSources();
    return ReadSourcesFile(path);
}
