#include "views/kit/InspectorSplit.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "views/kit/Theme.h"

namespace harrowfen {

namespace {

// The column's edge: a line in the separator colour of the look in use. It is
// painted, never a style sheet on the split: a style sheet on a widget with
// widgets below it takes their palettes over, and every time it is set again
// (on a change of the look) gives them back the palettes they had when it
// first polished them, which left the lists and labels of both screens in the
// colours of the other appearance.
class Edge : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), theme::color(theme::ColorRole::separator));
    }
};

}  // namespace

InspectorSplit::InspectorSplit(QWidget* main, QWidget* inspector, Widths widths, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_main(main), m_inspector(inspector), m_widths(widths) {
    setHandleWidth(1);
    inspector->setMinimumWidth(widths.minimum);
    inspector->setMaximumWidth(widths.maximum);
    addWidget(main);
    addWidget(inspector);
    setCollapsible(0, false);
    setCollapsible(1, true);
    setStretchFactor(0, 1);
    setStretchFactor(1, 0);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (m_shown && sizes().value(1) == 0) {
            setShown(false, false);
            emit shownChanged(false);
        }
    });
}

QSplitterHandle* InspectorSplit::createHandle() { return new Edge(orientation(), this); }

int InspectorSplit::mainMinimum() const { return std::max(m_main->minimumWidth(), m_main->minimumSizeHint().width()); }

bool InspectorSplit::holdsBoth(int width) const { return width >= mainMinimum() + handleWidth() + m_widths.minimum; }

int InspectorSplit::columnMinimum() const { return std::min(m_widths.minimum, m_inspector->minimumSizeHint().width()); }

QSize InspectorSplit::minimumSizeHint() const {
    // Counted once placed: a new screen's column yields before it asks for room.
    const int column = m_shown && m_placed ? handleWidth() + columnMinimum() : 0;
    return {mainMinimum() + column, QSplitter::minimumSizeHint().height()};
}

void InspectorSplit::setShown(bool shown, bool yielded) {
    m_shown = shown;
    m_yielded = yielded;
    m_inspector->setVisible(shown);
    if (shown) placeColumn();
    updateGeometry();
}

void InspectorSplit::setInspectorShown(bool shown) {
    // The user's choice holds until the next narrowing of the pane.
    m_yielded = false;
    if (shown == m_shown) return;
    setShown(shown, false);
}

void InspectorSplit::fitColumnMinimum() {
    // Narrower than its minimum only where the user showed it in a pane too
    // narrow for both: then it takes what the main column leaves at its
    // minimum. The window makes that at least what the column's content needs
    // (minimumSizeHint counts it); where the window cannot grow so far, the
    // content scrolls sideways rather than the main column being cut.
    const int left = std::max(0, width() - handleWidth() - mainMinimum());
    m_inspector->setMinimumWidth(std::min(m_widths.minimum, left));
}

void InspectorSplit::placeColumn() {
    if (width() <= 0) return;
    m_placed = true;
    fitColumnMinimum();
    // The ideal width, or less (down to the minimum) where the main column needs the room.
    const int room = width() - handleWidth();
    const int column = std::clamp(room - mainMinimum(), m_inspector->minimumWidth(), m_widths.ideal);
    setSizes({std::max(0, room - column), column});
}

bool InspectorSplit::event(QEvent* event) {
    // A child's size hints changed (the column's content was rebuilt).
    if (event->type() == QEvent::LayoutRequest) {
        const int asked = minimumSizeHint().width();
        if (asked != m_askedWidth) {
            m_askedWidth = asked;
            updateGeometry();
            emit roomChanged();
        }
    }
    return QSplitter::event(event);
}

void InspectorSplit::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    const int now = event->size().width();
    const bool narrower = !m_placed || now < event->oldSize().width();
    if (m_shown && narrower && !holdsBoth(now)) {
        setShown(false, true);
        emit shownChanged(false);
    } else if (m_yielded && holdsBoth(now)) {
        setShown(true, false);
        emit shownChanged(true);
    } else if (m_shown && !m_placed) {
        placeColumn();
    } else if (m_shown) {
        fitColumnMinimum();
        // Grown to make room for a column the user showed: it takes that room.
        if (sizes().value(1) < m_inspector->minimumWidth()) placeColumn();
    }
}

}  // namespace harrowfen
