/*
 * Draws a progress ring: a faint full-circle track and, over it, a gradient arc running clockwise
 * from the top for a fraction, eased toward each new fraction along the spring curve. The widget
 * is larger than its frame by half the stroke on every side, so the stroke is not clipped.
 * RingFrameItem lets a box layout place and size it by the frame alone. The static paint serves
 * any painter, and paintEvent passes it the animated value.
 */
#include "views/kit/Ring.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <algorithm>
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

// The easing curve maps the animation's progress t in [0, 1] through springProgress.
double easeSpring(qreal t) { return Ring::springProgress(t); }

// Lays out the ring's frame: the layout sees a fixed square of the frame's
// side and the widget is put around it, reaching into the space about it.
class RingFrameItem : public QWidgetItem {
public:
    explicit RingFrameItem(Ring* ring) : QWidgetItem(ring), m_ring(ring) {}

    QSize sizeHint() const override { return frameSize(); }
    QSize minimumSize() const override { return frameSize(); }
    QSize maximumSize() const override { return frameSize(); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return false; }
    // The layout sees the frame, the widget's geometry without the overhang on each side.
    QRect geometry() const override { return m_ring->geometry().marginsRemoved(overhang()); }
    void setGeometry(const QRect& rect) override {
        if (isEmpty()) return;
        // With no alignment set, the frame is centred in the space the layout gives.
        const Qt::Alignment align = alignment() ? alignment() : Qt::Alignment(Qt::AlignCenter);
        const QRect frame = QStyle::alignedRect(m_ring->layoutDirection(), align, frameSize(), rect);
        m_ring->setGeometry(frame.marginsAdded(overhang()));
    }

private:
    // A hidden ring counts as empty and takes no room.
    QSize frameSize() const { return isEmpty() ? QSize(0, 0) : QSize(m_ring->frameSide(), m_ring->frameSide()); }
    QMargins overhang() const {
        const int o = m_ring->overhang();
        return {o, o, o, o};
    }

    Ring* m_ring;
};

}  // namespace

Ring::Ring(int frameSide, double lineWidth, QWidget* parent)
    : QWidget(parent), m_frameSide(frameSide), m_lineWidth(lineWidth) {
    const int o = overhang();
    setContentsMargins(o, o, o, o);
    // Frame plus overhang on both sides, fixed, so the widget does not stretch.
    setFixedSize(sizeHint());
    // The overhang lies over the neighbours' space: it must not take their clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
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
    // The first fraction is shown at once without animating; an unchanged target is ignored.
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
    // Starting from the value on screen lets a change during an animation go on from where the
    // ring is, without a jump.
    m_animation.setStartValue(m_shown);
    m_animation.setEndValue(fraction);
    m_animation.start();
}

// Half the stroke, rounded up, lies outside the frame's circle: a line width of 5 gives 3, and a
// negative width gives 0.
int Ring::overhang() const { return static_cast<int>(std::ceil(std::max(m_lineWidth, 0.0) / 2)); }

QRect Ring::frameRect() const { return QRect(overhang(), overhang(), m_frameSide, m_frameSide); }

void Ring::addTo(QBoxLayout& layout, Qt::Alignment alignment) {
    auto* item = new RingFrameItem(this);
    item->setAlignment(alignment);
    // A layout not yet on a widget reparents its widgets when it is put on one.
    if (QWidget* owner = layout.parentWidget(); owner && parentWidget() != owner) {
        setParent(owner);
        // A widget reparented under a visible parent stays hidden until shown.
        if (owner->isVisible()) show();
    }
    layout.addItem(item);
}

QSize Ring::sizeHint() const { return {m_frameSide + 2 * overhang(), m_frameSide + 2 * overhang()}; }

Ring::Arc Ring::arc(double fraction) {
    const double f = drawableFraction(fraction);
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock: 90·16 is
    // twelve o'clock and a negative span runs clockwise, so an f of 0.25 gives −1440, a quarter
    // turn.
    return {90 * 16, -static_cast<int>(std::lround(f * 360 * 16))};
}

double Ring::springProgress(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double seconds = t * animationMs / 1000.0;
    // Dividing by the spring at the full duration makes t = 1 land exactly on 1.
    return rawSpring(seconds) / rawSpring(animationMs / 1000.0);
}

void Ring::paint(QPainter& painter, const QRectF& frame, double fraction, const QColor& color, double lineWidth) {
    const double side = std::min(frame.width(), frame.height());
    if (side <= 0 || lineWidth <= 0) return;
    // The largest square centred in the frame, so a non-square frame still draws a circle.
    const QRectF circle(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen track(theme::withOpacity(theme::color(theme::ColorRole::primary), 0.08), lineWidth);
    track.setCapStyle(Qt::FlatCap);
    painter.setPen(track);
    painter.drawEllipse(circle);
    const Arc a = arc(fraction);
    // With a zero span only the track is drawn.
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
    // Draws the animated value, not the target fraction.
    paint(painter, QRectF(frameRect()), m_shown, m_color, m_lineWidth);
}

}  // namespace harrowfen
