#pragma once
// A push button at least so wide (its label, symbol and text, or the whole
// button), and wider where its text needs it: the button asks for that much
// and never takes less, so a squeezed row never clips its label. (A minimum
// width set on a plain button replaces what its label needs: a longer text,
// a larger font or another style's padding would be cut.)

#include <QPushButton>

namespace harrowfen {

class FloorButton : public QPushButton {
public:
    enum class Floor { label, button };

    explicit FloorButton(int width, Floor floor = Floor::label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_width;
    Floor m_floor;
};

}  // namespace harrowfen
