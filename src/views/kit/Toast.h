#pragma once
// The floating message: sparkles, the wrapped text and a close button on a
// rounded translucent card with a shadow. The card takes the width offered
// (less the margin around it) but never more than 560, centred. The close
// button calls `dismiss`; the toast never changes its text itself.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace harrowfen {

class Toast : public QWidget {
public:
    static constexpr int maxCardWidth = 560;
    static constexpr int margin = 16;  // around the card

    Toast(const QString& text, std::function<void()> dismiss, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int cardWidthFor(int width) const;

    QWidget* m_card;
    QLabel* m_text;
    QToolButton* m_close;
    std::function<void()> m_dismiss;
    QImage m_shadow;  // the card's shadow, made for the card's size
    QSize m_shadowFor;
};

}  // namespace harrowfen
