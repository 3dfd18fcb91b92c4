#pragma once
/// @file
/// The standard controls and forms in the class registry, so that form files can name them.

#include "classlib/Export.h"

namespace classlib {

/// Registers TForm and the standard controls (TLabel, TButton, TListBox, TPanel and
/// TProgressBar) with RegisterClass. Safe to call any number of times, from any thread.
PELORIN_CLASSLIB_EXPORT void RegisterStandardClasses();

} // namespace classlib
