#include "viewer/ImageHost.h"

#include "viewer/Environment.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kVariable = "PELORIN_IMAGE_HOST";
constexpr std::string_view kBuiltInHost = PELORIN_IMAGE_HOST;
constexpr std::string_view kExamples = "such as 127.0.0.1:8642, [::1]:8642 or images.example.org";

bool HasSpace(std::string_view value) {
    return std::any_of(value.begin(), value.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// A bare authority survives parsing and printing back unchanged; anything else (an empty or zero
// port, an escape, a non-ASCII name, a malformed address) fails to parse or comes back different.
bool IsPlainAuthority(std::string_view value) {
    const QString text = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    const QUrl url("http://" + text + "/", QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() &&
           url.path() == "/" && !url.hasQuery() && !url.hasFragment() && url.port() != 0 &&
           url.authority(QUrl::FullyEncoded).compare(text, Qt::CaseInsensitive) == 0;
}

} // namespace

std::string_view BuiltInImageHost() {
    return kBuiltInHost;
}

std::optional<std::string> ImageHostProblem(std::string_view value) {
    if (value.empty())
        return "it is empty";
    if (value.find("://") != std::string_view::npos)
        return "it has a scheme; give the host alone";
    if (value.find('@') != std::string_view::npos)
        return "it has a user part";
    if (HasSpace(value))
        return "it contains spaces";
    if (value.find_first_of("/?#") != std::string_view::npos)
        return "it has a path";
    if (!IsPlainAuthority(value))
        return "it is not a valid host name, address or port";
    return std::nullopt;
}

std::string ImageHostFromEnvironment() {
    const std::optional<QString> set = EnvironmentVariable(kVariable);
    const std::string value = set ? set->toStdString() : std::string(kBuiltInHost);
    if (const auto problem = ImageHostProblem(value)) {
        const std::string source = set ? std::string(kVariable) : "The built-in image host";
        throw InvalidImageHost(source + " \"" + value + "\" is not a host or host:port (" +
                               std::string(kExamples) + "): " + *problem);
    }
    return value;
}
