#pragma once
// The label of a Safety level: its symbol and title in its colour on a
// capsule of the same colour at low opacity; the level's hint as tooltip.

#include <QWidget>

#include "model/Models.h"

class QPainter;

namespace harrowfen {

class SafetyBadge : public QWidget {
public:
    explicit SafetyBadge(Safety safety, QWidget* parent = nullptr);

    void setSafety(Safety safety);
    Safety safety() const { return m_safety; }

    // Size and painting of a badge, for delegates that draw one per row.
    static QSizeF badgeSize(Safety safety);
    static void paint(QPainter& painter, const QPointF& topLeft, Safety safety);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Safety m_safety;
};

}  // namespace harrowfen
