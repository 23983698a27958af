#pragma once
// The small visual components every screen draws with.

#include "views/kit/Card.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FileIcon.h"
#include "views/kit/InfoSection.h"
#include "views/kit/Ring.h"
#include "views/kit/SafetyBadge.h"
#include "views/kit/Segment.h"
#include "views/kit/Spinner.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Toast.h"
#include "views/kit/UsageBar.h"
