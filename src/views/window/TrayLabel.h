#pragma once
// What the tray icon shows of the disk: the drive symbol at the normal level,
// the warning triangle at the warning and the critical level, and the
// available space as its text; the tooltip says what the figure is
// ("11.4 GB free").

#include <QString>
#include <string_view>

#include "model/SystemStatus.h"

namespace harrowfen {

struct TrayLabel {
    std::string_view symbol;
    QString text;
    QString toolTip;

    static TrayLabel of(const DiskStatus& disk);
};

}  // namespace harrowfen
