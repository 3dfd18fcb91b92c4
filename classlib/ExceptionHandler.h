#pragma once
/// @file
/// Where an exception goes that a user's handler let escape into the UI event loop. Controls
/// report such exceptions here instead of letting them through Qt; an application installs its
/// own handling.

#include "classlib/Export.h"

#include <exception>
#include <functional>

namespace classlib {

/// What ReportException passes an exception to.
using TExceptionHandler = std::function<void(const std::exception&)>;

/// Replaces the handler; an empty one restores the default, ShowException.
PELORIN_CLASSLIB_EXPORT void SetExceptionHandler(TExceptionHandler handler);
/// Passes the exception to the handler. UI thread.
PELORIN_CLASSLIB_EXPORT void ReportException(const std::exception& e);
/// Shows the exception's message in a message box that does not block. UI thread.
PELORIN_CLASSLIB_EXPORT void ShowException(const std::exception& e);

} // namespace classlib
