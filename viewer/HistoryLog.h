#pragma once
// The history's log: each file of the store that is skipped or cannot be written, and why. Off by
// default; QT_LOGGING_RULES="pelorin.history.info=true" turns it on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)
