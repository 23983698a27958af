#pragma once
// The logging category of this library, "harrowfen.platform": failures handled
// without telling the user, logged once with their reason at debug level,
// quiet by default (QT_LOGGING_RULES="harrowfen.*.debug=true" shows them);
// faults that should never happen or that lose what the user did (a
// background job that threw, a setting that could not be stored) at warning
// level, shown by default.

#include <QLoggingCategory>

namespace harrowfen::platform {

Q_DECLARE_LOGGING_CATEGORY(logPlatform)

}  // namespace harrowfen::platform
