/*
 * Defines the model layer's Qt logging category, enabled from warnings upward.
 */
#include "model/Log.h"

namespace harrowfen {

Q_LOGGING_CATEGORY(logModel, "harrowfen.model", QtWarningMsg)

}  // namespace harrowfen
