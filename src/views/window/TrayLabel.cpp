/*
 * Chooses the drive symbol only at the normal alert level, else the warning triangle; the
 * formatted available bytes give the text, and with " free" the tooltip.
 */
#include "views/window/TrayLabel.h"

#include "model/Util.h"
#include "views/kit/Text.h"

namespace harrowfen {

TrayLabel TrayLabel::of(const DiskStatus& disk) {
    const std::string_view symbol =
        disk.level() == AlertLevel::normal ? std::string_view("internaldrive") : "exclamationmark.triangle.fill";
    const QString available = qText(Fmt::bytes(disk.available));
    return {symbol, available, available + QStringLiteral(" free")};
}

}  // namespace harrowfen
