#pragma once
// The small activity indicator: eight ticks turning while it is shown.

#include <QTimer>
#include <QWidget>

namespace harrowfen {

class Spinner : public QWidget {
public:
    explicit Spinner(int side = 16, QWidget* parent = nullptr);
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
