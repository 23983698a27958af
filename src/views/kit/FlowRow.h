#pragma once
// Parts from left to right, each as wide as it would like or as the row,
// whichever is less; a part that no longer fits on the line starts the next
// one. So a row of figures, or a button beside a text, never makes its column
// wider than its widest part: narrower, it takes more lines. A part that
// wraps (height for width) is as tall as its lines at the width it gets; the
// parts of one line are centred on it. Hidden parts take no room.

#include <vector>

#include "views/kit/ReflowRow.h"

namespace harrowfen {

class FlowRow : public ReflowRow {
public:
    FlowRow(std::vector<QWidget*> parts, int spacing, int lineSpacing, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void place() override;

private:
    // Lays the parts out at `width` (placing them when `move`); returns the height they take.
    int layOut(int width, bool move) const;

    std::vector<QWidget*> m_parts;
    int m_spacing;
    int m_lineSpacing;
};

}  // namespace harrowfen
