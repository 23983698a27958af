#include "views/kit/FloorButton.h"

#include <QStyle>
#include <QStyleOptionButton>

namespace harrowfen {

FloorButton::FloorButton(int width, Floor floor, QWidget* parent)
    : QPushButton(parent), m_width(width), m_floor(floor) {}

QSize FloorButton::sizeHint() const {
    int floor = m_width;
    if (m_floor == Floor::label) {
        // The button around a label of the least width, as the style frames it.
        QStyleOptionButton option;
        initStyleOption(&option);
        floor = style()
                    ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(m_width, fontMetrics().height()), this)
                    .width();
    }
    return QPushButton::sizeHint().expandedTo(QSize(floor, 0));
}

QSize FloorButton::minimumSizeHint() const { return sizeHint(); }

}  // namespace harrowfen
