/*
 * Defines the library's logging category; debug messages stay off unless enabled.
 */
#include "process/Log.h"

namespace harrowfen {

Q_LOGGING_CATEGORY(logProcess, "harrowfen.process", QtWarningMsg)

}  // namespace harrowfen
