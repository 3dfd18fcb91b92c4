/*
 * Converts the description of a kept picture to compact JSON and back, and works out the picture's
 * time and the hash of its bytes. Writing trusts its input, while reading checks every field.
 * ReadHistoryMeta calls Read, which has ParseObject check the text as a whole and then takes the
 * fields one by one through small helpers. A helper that meets a bad value throws TRefused, and
 * ReadHistoryMeta turns that into the Problem text, so no half-filled description gets out.
 */
#include "viewer/HistoryMeta.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kFormat = 1;
// A list's location of 2048 characters, with the image host before a path and a frame's time
// filled in, stays well within this.
constexpr qsizetype kMaxLocationCharacters = 4096;
constexpr qsizetype kHashBytes = 32;
// Seconds from 1970 to the end of the year 9999: any later time is no picture's.
constexpr double kLatestSecond = 253402300799.0;

const QString kFormatKey = QStringLiteral("format");
const QString kLocationKey = QStringLiteral("location");
const QString kETagKey = QStringLiteral("etag");
const QString kLastModifiedTextKey = QStringLiteral("lastModifiedText");
const QString kLastModifiedKey = QStringLiteral("lastModified");
const QString kReceivedKey = QStringLiteral("received");
const QString kTakenKey = QStringLiteral("taken");
const QString kSizeKey = QStringLiteral("size");
const QString kHashKey = QStringLiteral("hash");
// ParseObject refuses any key that is not listed here, so a new field has to be added to this
// array as well as to Read and WriteHistoryMeta.
const QString kKeys[] = {kFormatKey,       kLocationKey, kETagKey,  kLastModifiedTextKey,
                         kLastModifiedKey, kReceivedKey, kTakenKey, kSizeKey,
                         kHashKey};

qint64 Seconds(const QDateTime& time) {
    return time.toSecsSinceEpoch();
}

QDateTime FromSeconds(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The reader's refusal: the first problem found ends the reading.
struct TRefused {
    QString Problem;
};

// A whole number from the smallest to the largest, exactly as JSON holds it.
qint64 WholeNumber(const QJsonObject& object, const QString& key, double smallest, double largest) {
    const QJsonValue value = object.value(key);
    const double number = value.toDouble(-1);
    // The range is tested before the cast, because casting a double that qint64 cannot hold is
    // undefined. The largest limit passed in, kLatestSecond * 1000, is about 2.5e14 and so below
    // 2^53, which means a double holds each whole number up to it exactly.
    if (!value.isDouble() || number != std::floor(number) || number < smallest || number > largest)
        throw TRefused{"\"" + key + "\" is not a whole number in range"};
    return static_cast<qint64>(number);
}

std::optional<qint64> OptionalWholeNumber(const QJsonObject& object, const QString& key,
                                          double smallest, double largest) {
    // Only a missing key counts as no value. A key that is there with null, text or a number out
    // of range is refused like a required one.
    if (!object.contains(key))
        return std::nullopt;
    return WholeNumber(object, key, smallest, largest);
}

QString Text(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    // A missing key gives an undefined value, which is no string either, so this also refuses
    // descriptions without the field. Empty text passes; callers that need more check it
    // themselves.
    if (!value.isString())
        throw TRefused{"\"" + key + "\" is not text"};
    return value.toString();
}

// A validator as it goes back to the server: empty, or a header value that may be sent.
std::string Validator(const QJsonObject& object, const QString& key) {
    const std::string value = Text(object, key).toStdString();
    if (!value.empty() && !net::IsSendableHeaderValue(value))
        throw TRefused{"\"" + key + "\" cannot be sent back to a server"};
    return value;
}

std::string Location(const QJsonObject& object) {
    const QString location = Text(object, kLocationKey);
    if (location.size() > kMaxLocationCharacters ||
        std::any_of(location.begin(), location.end(),
                    [](QChar c) { return c.unicode() <= ' ' || c.unicode() >= 0x7F; }))
        throw TRefused{"the location is too long or not printable ASCII"};
    // The URL is parsed only to check it. What is returned is the text as it was written, not
    // QUrl's own form of it, so it still compares equal to the location that was stored.
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") ||
        url.host().isEmpty())
        throw TRefused{"the location is no http or https URL"};
    return location.toStdString();
}

QByteArray Hash(const QJsonObject& object) {
    const QString hex = Text(object, kHashKey);
    const bool lowerHex = std::all_of(hex.begin(), hex.end(), [](QChar c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    // Checked before decoding because fromHex skips characters that are not hexadecimal instead of
    // failing. Upper-case digits are refused too: WriteHistoryMeta writes lower case.
    if (hex.size() != 2 * kHashBytes || !lowerHex)
        throw TRefused{"the hash is not 64 hexadecimal digits"};
    return QByteArray::fromHex(hex.toLatin1());
}

QJsonObject ParseObject(QByteArrayView text) {
    // The size comes first, so that an overlong text is neither scanned nor parsed.
    if (text.size() > THistoryMeta::kMaxTextBytes)
        throw TRefused{"it is larger than " + QString::number(THistoryMeta::kMaxTextBytes) +
                       " bytes"};
    if (!text.isValidUtf8())
        throw TRefused{"it is not UTF-8 text"};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw TRefused{"it is not a JSON object"};
    const QJsonObject object = document.object();
    // The unknown name goes into the message cut to 40 characters, so a huge key cannot swell it.
    for (const QString& key : object.keys())
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            throw TRefused{"it has the unknown field \"" + key.left(40) + "\""};
    return object;
}

THistoryMeta Read(QByteArrayView text) {
    const QJsonObject object = ParseObject(text);
    // The range is wide so that format 2, say, is reported as another format and not as a number
    // out of range. Unknown fields are refused earlier, in ParseObject, so a text with both
    // problems names the field.
    if (WholeNumber(object, kFormatKey, 0, 1e9) != kFormat)
        throw TRefused{"it is of another format"};
    THistoryMeta meta;
    meta.Origin.Url = Location(object);
    meta.Origin.Validators = {Validator(object, kETagKey), Validator(object, kLastModifiedTextKey)};
    if (const auto seconds = OptionalWholeNumber(object, kLastModifiedKey, 0, kLatestSecond))
        meta.Origin.LastModified = std::chrono::sys_seconds(std::chrono::seconds(*seconds));
    // This one is in milliseconds, unlike the two optional times, hence the limit times 1000.
    meta.Received = QDateTime::fromMSecsSinceEpoch(
        WholeNumber(object, kReceivedKey, 0, kLatestSecond * 1000), Qt::UTC);
    if (const auto seconds = OptionalWholeNumber(object, kTakenKey, 0, kLatestSecond))
        meta.Taken = FromSeconds(*seconds);
    meta.Size = WholeNumber(object, kSizeKey, 1, THistoryMeta::kMaxBytes);
    meta.Hash = Hash(object);
    return meta;
}

} // namespace

// The service's own time wins over the response headers. Without it, a Last-Modified of 14:05 on a
// picture received at 14:00 gives 14:00, and one of 13:50 gives 13:50.
QDateTime THistoryMeta::Time() const {
    if (Taken)
        return *Taken;
    // A server's clock ahead of ours cannot put a picture after its own arrival, where it would
    // stay the newest for good.
    if (Origin.LastModified)
        return std::min(FromSeconds(Origin.LastModified->time_since_epoch().count()), Received);
    return Received;
}

// The 256-bit result has the kHashBytes length that the reader insists on, so the two have to
// change together.
QByteArray HistoryHash(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

// Nothing is checked here: Received, Size and Hash must be filled in beforehand, since the reader
// refuses a size of 0 or a hash of another length.
QByteArray WriteHistoryMeta(const THistoryMeta& meta) {
    QJsonObject object{
        {kFormatKey, kFormat},
        {kLocationKey, QString::fromStdString(meta.Origin.Url)},
        {kETagKey, QString::fromStdString(meta.Origin.Validators.ETag)},
        {kLastModifiedTextKey, QString::fromStdString(meta.Origin.Validators.LastModified)},
        {kReceivedKey, meta.Received.toMSecsSinceEpoch()},
        {kSizeKey, meta.Size},
        {kHashKey, QString::fromLatin1(meta.Hash.toHex())},
    };
    // An absent time is left out instead of being written as null, which OptionalWholeNumber would
    // refuse.
    if (meta.Origin.LastModified)
        object.insert(kLastModifiedKey,
                      static_cast<qint64>(meta.Origin.LastModified->time_since_epoch().count()));
    // Whole seconds only: a Taken with milliseconds would come back without them and no longer
    // compare equal.
    if (meta.Taken)
        object.insert(kTakenKey, Seconds(*meta.Taken));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

THistoryMetaRead ReadHistoryMeta(QByteArrayView text) {
    try {
        return {Read(text), {}};
    } catch (const TRefused& refused) {
        // Only TRefused is caught; any other exception, such as a failed allocation, passes on to
        // the caller.
        return {std::nullopt, refused.Problem};
    }
}
