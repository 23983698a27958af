#pragma once
// The logging category of this library, "harrowfen.desktop": failures of the
// session-bus services handled without telling the user, logged once with
// their reason. Quiet by default; QT_LOGGING_RULES="harrowfen.*.debug=true"
// shows them.

#include <QLoggingCategory>

namespace harrowfen {

Q_DECLARE_LOGGING_CATEGORY(logDesktop)

}  // namespace harrowfen
