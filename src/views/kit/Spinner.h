#pragma once
// The small activity indicator: eight ticks turning while it is shown.

#include <QTimer>
#include <QWidget>

class QPainter;

namespace harrowfen {

class Spinner : public QWidget {
public:
    static constexpr int ticks = 8;
    static constexpr int stepMs = 90;  // one step of the turn

    explicit Spinner(int side = 16, QWidget* parent = nullptr);
    // Draws the indicator at `step` (0 to ticks - 1) into `rect`; list
    // delegates use it without a widget per row.
    static void paint(QPainter& painter, const QRectF& rect, int step);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
    int m_side;
};

}  // namespace harrowfen
