#pragma once
// Divider lines: a one-pixel line in the separator colour between parts of a
// screen (as a widget of its own, or as a plain frame), and the background of
// the bars at the bottom of a screen (the bar material with a divider over the
// top edge).

#include <QWidget>

class QFrame;
class QPainter;
class QRect;

namespace harrowfen {

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

QFrame* divider();
void paintBottomBar(QPainter& painter, const QRect& rect);

}  // namespace harrowfen
