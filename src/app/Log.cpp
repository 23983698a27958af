/*
 * Defines the "harrowfen.app" logging category; only warnings and worse show by default.
 */
#include "app/Log.h"

namespace harrowfen {

Q_LOGGING_CATEGORY(logApp, "harrowfen.app", QtWarningMsg)

}  // namespace harrowfen
