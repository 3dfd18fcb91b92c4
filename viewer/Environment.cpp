#include "viewer/Environment.h"

#include <QtGlobal>

std::optional<QString> EnvironmentVariable(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}
