#pragma once
// One coloured part of a UsageBar.

#include <QColor>
#include <QUuid>
#include <cmath>

namespace harrowfen {

struct Segment {
    QUuid id = QUuid::createUuid();  // fresh for every segment made
    double fraction = 0;             // share of the bar's width, normally 0 to 1
    QColor color;

    Segment(double fraction_, QColor color_) : fraction(fraction_), color(std::move(color_)) {}
};

// A fraction as it is drawn: NaN counts as 0, and anything outside 0 to 1 is
// brought to the nearer end (also the infinities).
inline double drawableFraction(double fraction) {
    if (std::isnan(fraction) || fraction < 0) return 0;
    return fraction > 1 ? 1 : fraction;
}

}  // namespace harrowfen
