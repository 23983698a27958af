#include "views/Divider.h"

#include <QPainter>

#include "views/Theme.h"

namespace harrowfen {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), theme::color(theme::ColorRole::separator)); }

}  // namespace harrowfen
