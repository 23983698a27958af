/*
 * Defines the harrowfen.disk category; messages below warnings are off unless enabled.
 */
#include "disk/Log.h"

namespace harrowfen {

Q_LOGGING_CATEGORY(logDisk, "harrowfen.disk", QtWarningMsg)

}  // namespace harrowfen
