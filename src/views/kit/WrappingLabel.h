#pragma once
// A word-wrapping label that asks for the width of its whole text on one
// line, and wraps only when its row cannot give it that much. (A plain QLabel
// with word wrap asks for a guessed, narrower width and wraps early.)

#include <QLabel>

namespace harrowfen {

class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(QWidget* parent = nullptr) : QLabel(parent) { setWordWrap(true); }

    QSize sizeHint() const override {
        const QSize wrapped = QLabel::sizeHint();
        const int oneLine = fontMetrics().horizontalAdvance(text()) + contentsMargins().left() +
                            contentsMargins().right() + 2 * margin() + 1;
        return {oneLine, heightForWidth(oneLine) > 0 ? heightForWidth(oneLine) : wrapped.height()};
    }
};

}  // namespace harrowfen
