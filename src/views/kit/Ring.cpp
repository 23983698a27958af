#include "views/kit/Ring.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPen>
#include <cmath>

#include "views/kit/Gradient.h"
#include "views/kit/Segment.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

// A spring of response 0.5 s with damping 1: ω = 2π / response; position
// 1 − (1 + ωt)·e^(−ωt). At 0.5 s it has covered 98.6 %, so the curve is
// divided by that to land exactly.
constexpr double springOmega = 2 * M_PI / 0.5;

double rawSpring(double seconds) {
    const double wt = springOmega * seconds;
    return 1 - (1 + wt) * std::exp(-wt);
}

double easeSpring(qreal t) { return Ring::springProgress(t); }

}  // namespace

Ring::Ring(double lineWidth, QWidget* parent) : QWidget(parent), m_lineWidth(lineWidth) {
    m_animation.setDuration(animationMs);
    QEasingCurve curve;
    curve.setCustomType(&easeSpring);
    m_animation.setEasingCurve(curve);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        update();
    });
}

void Ring::setColor(const QColor& color) {
    m_color = color;
    update();
}

void Ring::setFraction(double fraction) {
    fraction = drawableFraction(fraction);
    if (!m_hasValue) {
        m_hasValue = true;
        m_fraction = m_shown = fraction;
        update();
        return;
    }
    if (fraction == m_fraction) return;
    m_fraction = fraction;
    m_animation.stop();
    m_animation.setStartValue(m_shown);
    m_animation.setEndValue(fraction);
    m_animation.start();
}

Ring::Arc Ring::arc(double fraction) {
    const double f = drawableFraction(fraction);
    return {90 * 16, -static_cast<int>(std::lround(f * 360 * 16))};
}

double Ring::springProgress(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double seconds = t * animationMs / 1000.0;
    return rawSpring(seconds) / rawSpring(animationMs / 1000.0);
}

void Ring::paint(QPainter& painter, const QRectF& rect, double fraction, const QColor& color, double lineWidth) {
    const double side = std::min(rect.width(), rect.height()) - lineWidth;
    if (side <= 0) return;
    const QRectF circle(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen track(theme::withOpacity(theme::color(theme::ColorRole::primary), 0.08), lineWidth);
    track.setCapStyle(Qt::FlatCap);
    painter.setPen(track);
    painter.drawEllipse(circle);
    const Arc a = arc(fraction);
    if (a.span16 != 0) {
        QPen pen(QBrush(standardGradient(color, circle)), lineWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawArc(circle, a.start16, a.span16);
    }
    painter.restore();
}

void Ring::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_shown, m_color, m_lineWidth);
}

}  // namespace harrowfen
