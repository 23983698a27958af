/*
 * Defines the logging category, with warnings and above enabled when no logging rules say
 * otherwise.
 */
#include "state/Log.h"

namespace harrowfen {

Q_LOGGING_CATEGORY(logState, "harrowfen.state", QtWarningMsg)

}  // namespace harrowfen
