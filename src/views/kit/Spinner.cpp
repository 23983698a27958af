/*
 * Draws eight ticks around the centre, fading behind the current one. The timer advances the step
 * only while the widget is shown, so a hidden spinner never repaints. The static `paint` lets
 * delegates draw the indicator with their own step.
 */
#include "views/kit/Spinner.h"

#include <QPainter>
#include <cmath>

#include "views/kit/Theme.h"

namespace harrowfen {
Spinner::Spinner(int side, QWidget* parent) : QWidget(parent), m_side(side) {
    setFixedSize(side, side);
    m_timer.setInterval(stepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The step wraps from 7 back to 0.
        m_step = (m_step + 1) % ticks;
        update();
    });
}

QSize Spinner::sizeHint() const { return {m_side, m_side}; }

void Spinner::showEvent(QShowEvent*) { m_timer.start(); }
void Spinner::hideEvent(QHideEvent*) { m_timer.stop(); }

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_step);
}

void Spinner::paint(QPainter& painter, const QRectF& rect, int step) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center());
    const double radius = std::min(rect.width(), rect.height()) / 2.0;
    const QColor base = theme::color(theme::ColorRole::secondary);
    for (int i = 0; i < ticks; ++i) {
        // The tick at the current step is darkest; the ones behind it fade.
        const int age = (step - i + ticks) % ticks;
        QPen pen(theme::withOpacity(base, 1.0 - age * 0.1), radius * 0.22, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // Tick 0 points to 12 o'clock. The negated cosine makes the ticks go clockwise on screen.
        const double angle = i * 2 * M_PI / ticks;
        painter.drawLine(QPointF(std::sin(angle) * radius * 0.45, -std::cos(angle) * radius * 0.45),
                         QPointF(std::sin(angle) * radius * 0.85, -std::cos(angle) * radius * 0.85));
    }
    painter.restore();
}

}  // namespace harrowfen
