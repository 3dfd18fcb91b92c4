#include "Pelorin/ResponseCheck.h"

#include "classlib/SysUtils.h"
#include "net/HeaderBuffer.h"

using namespace classlib;
using namespace net;

TResponseCheck CheckResponse(const THeaderQuery& query, const std::string& url) {
    THttpHeaderBuffer header{};
    query(THttpQuery::StatusCode, header);
    if (TryStrToInt(HeaderText(header)) != 200)
        return {"Cannot open URL " + url};
    query(THttpQuery::ContentType, header);
    if (AsciiUpperCase(HeaderText(header)).find("IMAGE") == std::string::npos)
        return {"Resource is not of image type : " + url};
    query(THttpQuery::ContentLength, header);
    const std::optional<std::int32_t> length = TryStrToInt(HeaderText(header));
    if (!length || *length == 0)
        return {"Image size is 0"};
    return {std::nullopt, static_cast<std::uint32_t>(*length)};
}
