#include "views/kit/InspectorSplit.h"

#include <algorithm>

#include "views/kit/Theme.h"

namespace harrowfen {

InspectorSplit::InspectorSplit(QWidget* main, QWidget* inspector, Widths widths, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_inspector(inspector), m_widths(widths) {
    // The column's edge: a one-pixel line in the separator colour.
    setHandleWidth(1);
    theme::keepStyled(this, "edge", [this] {
        setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }")
                          .arg(theme::color(theme::ColorRole::separator).name(QColor::HexArgb)));
    });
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
            m_shown = false;
            m_inspector->hide();
            emit shownChanged(false);
        }
    });
}

void InspectorSplit::setInspectorShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    m_inspector->setVisible(shown);
    if (shown) placeColumn();
}

void InspectorSplit::placeColumn() {
    if (width() <= 0) return;
    m_placed = true;
    setSizes({std::max(0, width() - handleWidth() - m_widths.ideal), m_widths.ideal});
}

void InspectorSplit::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    // The column starts at its ideal width; the main column takes the rest.
    if (!m_placed && m_shown) placeColumn();
}

}  // namespace harrowfen
