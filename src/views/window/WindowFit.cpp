#include "views/window/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace harrowfen {

WindowFit WindowFit::within(const QRect& available, QSize designedMinimum, QSize designedDefault) {
    const QSize room = (available.size() - frameAllowance).expandedTo(QSize(1, 1));
    const double scale = std::min({1.0, room.width() / static_cast<double>(std::max(1, designedDefault.width())),
                                   room.height() / static_cast<double>(std::max(1, designedDefault.height()))});
    WindowFit fit;
    fit.initial = QSize(static_cast<int>(std::floor(designedDefault.width() * scale)),
                        static_cast<int>(std::floor(designedDefault.height() * scale)))
                      .boundedTo(room)
                      .expandedTo(QSize(1, 1));
    fit.minimum = QSize(static_cast<int>(std::floor(designedMinimum.width() * scale)),
                        static_cast<int>(std::floor(designedMinimum.height() * scale)))
                      .boundedTo(room)
                      .boundedTo(fit.initial)
                      .expandedTo(QSize(1, 1));
    return fit;
}

QPoint WindowFit::centredPosition(const QSize& size, const QRect& available) {
    const QSize outer = size + frameAllowance;
    const int x = available.x() + std::max(0, (available.width() - outer.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - outer.height()) / 2);
    return {x, y};
}

}  // namespace harrowfen
