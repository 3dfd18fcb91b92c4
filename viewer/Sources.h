#pragma once
// The pictures the window lists, in order: the image service's six regions unless the user chose
// others (SourcesFile.h).

#include <string>
#include <vector>

struct TSource {
    // As the list shows it; no two entries share one.
    std::string Name;
    // An http or https URL, or a path on the image host beginning with "/".
    std::string Location;

    bool operator==(const TSource&) const = default;
};

// The six regions, each a path on the image host.
const std::vector<TSource>& DefaultSources();

// The list in use. Default: DefaultSources(). UI thread.
const std::vector<TSource>& Sources();
// Replaces the list: main at start, tests before they open the window.
void SetSources(std::vector<TSource> sources);

// What Show downloads for the entry of Sources() at `index`: its URL, or "http://" + ImageHost()
// + its path; the empty text for any other index, -1 (nothing selected) included.
std::string SourceLocation(int index);

// The index of the entry whose SourceLocation is `location`; -1 for none.
int SourceIndex(const std::string& location);
