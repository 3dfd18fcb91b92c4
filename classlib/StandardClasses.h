#pragma once
// The standard controls and forms in the class registry, so that form files can name them.

namespace classlib {

// Safe to call any number of times, from any thread.
void RegisterStandardClasses();

} // namespace classlib
