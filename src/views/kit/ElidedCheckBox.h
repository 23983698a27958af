#pragma once
// A check box whose label, where the box is given less than its full width,
// is cut off with "…" (its whole text in the tooltip) instead of being
// clipped. Laid out, it asks for its full width as a standard check box does.

#include <QCheckBox>

namespace harrowfen {

class ElidedCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit ElidedCheckBox(const QString& text, QWidget* parent = nullptr);

    // The label as it shows at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int labelRoom() const;
};

}  // namespace harrowfen
