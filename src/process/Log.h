#pragma once
// The logging category of this library, "harrowfen.process": failures handled
// without telling the user, logged once with their reason at debug level,
// quiet by default (QT_LOGGING_RULES="harrowfen.*.debug=true" shows them);
// a fault that should never happen (/proc cannot be read, so no process is
// listed) at warning level, shown by default.

#include <QLoggingCategory>

namespace harrowfen {

Q_DECLARE_LOGGING_CATEGORY(logProcess)

}  // namespace harrowfen
