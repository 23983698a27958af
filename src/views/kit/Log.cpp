/*
 * Declares the views' logging category, enabled from warnings up.
 */
#include "views/kit/Log.h"

namespace harrowfen {

Q_LOGGING_CATEGORY(logViews, "harrowfen.views", QtWarningMsg)

}  // namespace harrowfen
