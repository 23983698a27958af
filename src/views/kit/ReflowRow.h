#pragma once
// A row that places its parts itself by its width, side by side or one below
// the other: as tall as its parts need at its width (height for width), and
// placed again when it is resized, when a part's size hints change (a new text
// asks its parent, the row) and when it shows again (what changed while it
// was hidden).

#include <QWidget>

namespace harrowfen {

class ReflowRow : public QWidget {
public:
    using QWidget::QWidget;

    bool hasHeightForWidth() const override { return true; }

protected:
    // Sets the parts' geometry for the row's current width.
    virtual void place() = 0;

    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace harrowfen
