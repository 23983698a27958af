#pragma once
// Two parts side by side while the width holds both at their preferred
// widths; otherwise the trailing part goes below the leading one. So a row of
// figures or buttons never forces its column wider than the wider part. The
// leading part sits at the left, the trailing one at the right. A part that
// wraps or is a row of its own stacks too where it gets less than it would
// like, and the row is as tall as that.

#include "views/kit/ReflowRow.h"

namespace harrowfen {

class FitRow : public ReflowRow {
public:
    FitRow(QWidget* leading, QWidget* trailing, int spacing, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void place() override;

private:
    int sideBySideWidth() const;

    QWidget* m_leading;
    QWidget* m_trailing;
    int m_spacing;
};

}  // namespace harrowfen
