/*
 * Defines the category; only warnings and above show unless rules enable more.
 */
#include "platform/Log.h"

namespace harrowfen::platform {

Q_LOGGING_CATEGORY(logPlatform, "harrowfen.platform", QtWarningMsg)

}  // namespace harrowfen::platform
