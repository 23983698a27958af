#pragma once
// The standard gradient of a colour: a subtle vertical shading, a little
// lighter at the top than at the bottom.

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

namespace harrowfen {

inline QLinearGradient standardGradient(const QColor& color, const QRectF& over) {
    QLinearGradient gradient(over.topLeft(), over.bottomLeft());
    gradient.setColorAt(0, color.lighter(112));
    gradient.setColorAt(1, color);
    return gradient;
}

}  // namespace harrowfen
