/*
 * Defines the "harrowfen.desktop" logging category; only warnings and worse show by default.
 */
#include "desktop/Log.h"

namespace harrowfen {

Q_LOGGING_CATEGORY(logDesktop, "harrowfen.desktop", QtWarningMsg)

}  // namespace harrowfen
