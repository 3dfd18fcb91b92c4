#pragma once
// The process-wide state that http downloads need. Hold one in main for the program's life,
// before any picture downloads and until every download thread has ended.

#include "net/InternetLibrary.h"

using TDownloadLibrary = net::TInternetLibrary;
