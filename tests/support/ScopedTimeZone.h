#pragma once
// The process's time zone for one test.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace testsupport {

// Sets TZ (a POSIX zone such as "CET-1" needs no time zone data) and puts back the one it had.
class TScopedTimeZone {
public:
    explicit TScopedTimeZone(const char* zone)
        : FOld(qgetenv("TZ")), FWasSet(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TScopedTimeZone() {
        if (FWasSet)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        tzset();
    }
    TScopedTimeZone(const TScopedTimeZone&) = delete;
    TScopedTimeZone& operator=(const TScopedTimeZone&) = delete;

private:
    QByteArray FOld;
    bool FWasSet;
};

} // namespace testsupport
