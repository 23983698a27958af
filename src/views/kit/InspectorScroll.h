#pragma once
// The scrolling area of an inspector column (and of the overview's column).
// Its content reflows to the column's width (texts wrap or are cut with "…",
// rows of figures and buttons stack) down to its narrowest whole part, a
// button or a figure; the area asks for that much beside its vertical scroll
// bar, so that a column given its minimum clips nothing. Only where the column is squeezed narrower still
// does a horizontal scroll bar bring the rest within reach.
//
// Tab goes from control to control inside (each scrolled into view); the area
// itself is no stop.

#include <QScrollArea>

namespace harrowfen {

class InspectorScroll : public QScrollArea {
public:
    explicit InspectorScroll(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
};

}  // namespace harrowfen
