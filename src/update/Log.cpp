/*
 * Defines the update log category, with messages below warning off by default.
 */
#include "update/Log.h"

namespace harrowfen {

Q_LOGGING_CATEGORY(logUpdate, "harrowfen.update", QtWarningMsg)

}  // namespace harrowfen
