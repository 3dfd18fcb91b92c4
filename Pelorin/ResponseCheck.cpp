#include "Pelorin/ResponseCheck.h"

#include "classlib/SysUtils.h"

using namespace classlib;
using namespace net;

namespace {

// The longest value a check takes. A longer one counts as a failed query, as if it had not fitted
// a header buffer of 256 bytes, NUL included.
constexpr std::size_t kLongestValue = 255;

// The one text that the three checks read in turn. It is never cleared, so a query that fails
// leaves the previous query's text for the next check.
class THeaderText {
public:
    explicit THeaderText(const THeaderQuery& query) : FQuery(query) {}

    const std::string& Query(THttpQuery which) {
        // 1. Ask for the value.
        const std::optional<std::string> value = FQuery(which);
        // 2. An absent value, or one that does not fit, leaves the text as it was.
        if (!value || value->size() > kLongestValue)
            return FText;
        // 3. Otherwise the text is the value up to its first NUL.
        FText = value->substr(0, value->find('\0'));
        return FText;
    }

private:
    const THeaderQuery& FQuery;
    std::string FText; // empty before the first value
};

} // namespace

TResponseCheck CheckResponse(const THeaderQuery& query, const std::string& url) {
    THeaderText header(query);
    if (TryStrToInt(header.Query(THttpQuery::StatusCode)) != 200)
        return {"Cannot open URL " + url};
    if (AsciiUpperCase(header.Query(THttpQuery::ContentType)).find("IMAGE") == std::string::npos)
        return {"Resource is not of image type : " + url};
    const std::optional<std::int32_t> length = TryStrToInt(header.Query(THttpQuery::ContentLength));
    if (!length || *length == 0)
        return {"Image size is 0"};
    return {std::nullopt, static_cast<std::uint32_t>(*length)};
}
