#pragma once
// Divider lines: a one-pixel line in the separator colour between parts of a
// screen, and the background of the bars at the bottom of a screen (the bar
// material with a divider over the top edge).

#include <QWidget>

class QPainter;
class QRect;

namespace harrowfen {

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

void paintBottomBar(QPainter& painter, const QRect& rect);

}  // namespace harrowfen
