#pragma once
// The small visual components every screen draws with.

#include "views/Card.h"
#include "views/ElidedLabel.h"
#include "views/FileIcon.h"
#include "views/InfoSection.h"
#include "views/Ring.h"
#include "views/SafetyBadge.h"
#include "views/Segment.h"
#include "views/Spinner.h"
#include "views/SymbolView.h"
#include "views/Toast.h"
#include "views/UsageBar.h"
