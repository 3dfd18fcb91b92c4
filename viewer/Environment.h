#pragma once
// The environment variables the viewer reads, all read the same way.

#include <QString>

#include <optional>

// The variable's value, decoded from the locale's encoding; the empty text when it is set to
// nothing, none when it is not set. Needs no QCoreApplication.
std::optional<QString> EnvironmentVariable(const char* name);
