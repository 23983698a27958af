#pragma once
// A horizontal divider line, one pixel high, in the separator colour.

#include <QWidget>

namespace harrowfen {

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace harrowfen
