#pragma once
// The logging category of this library, "harrowfen.state": failures handled
// without telling the user, logged once with their reason at debug level.
// Quiet by default; QT_LOGGING_RULES="harrowfen.*.debug=true" shows them.

#include <QLoggingCategory>

namespace harrowfen {

Q_DECLARE_LOGGING_CATEGORY(logState)

}  // namespace harrowfen
