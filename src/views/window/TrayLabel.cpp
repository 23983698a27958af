#include "views/window/TrayLabel.h"

#include "model/Util.h"
#include "views/kit/Text.h"

namespace harrowfen {

TrayLabel TrayLabel::of(const DiskStatus& disk) {
    const std::string_view symbol =
        disk.level() == AlertLevel::normal ? std::string_view("internaldrive") : "exclamationmark.triangle.fill";
    return {symbol, qText(Fmt::bytes(disk.available))};
}

}  // namespace harrowfen
