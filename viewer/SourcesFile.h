#pragma once
// The list of pictures a user chooses: a JSON array of {"name": ..., "location": ...} objects in
// a file, named on the command line or in PELORIN_SOURCES, else found in the user's
// configuration directory. Without any such file the viewer lists the six regions.

#include "viewer/Sources.h"

#include <QString>

#include <stdexcept>
#include <vector>

// Raised when the file cannot be used; what() is the whole message for the user. It names the
// file and, for a bad entry, its position (from 1) and, where the name is usable, its name.
class InvalidSources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The configuration directory's "pelorin-viewer/sources.json": by default
// ~/.config/pelorin-viewer/sources.json. Needs no QCoreApplication.
QString DefaultSourcesFile();

// Reads and checks the file: at most 1 MiB of UTF-8 JSON, 1 to 200 entries in the array's order,
// each with a name of 1 to 100 characters (no control characters) that no earlier entry has, and
// a location of at most 2048 printable ASCII characters that is an http or https URL without a
// user name or password, or a path beginning with "/". An entry may also have "frames" (TFrames):
// a "location" by the same rules with the fields of FrameTimes.h, "every" (1 to 1440), "count"
// (1 to 240) and optionally "delay" (0 to 1440, else 0), whole numbers. Raises InvalidSources.
std::vector<TSource> ReadSourcesFile(const QString& path);

// The list to show: the file `named` (by --sources or PELORIN_SOURCES) when it is not empty, else
// DefaultSourcesFile() when it exists, else DefaultSources(). Raises InvalidSources.
std::vector<TSource> ChooseSources(const QString& named);
