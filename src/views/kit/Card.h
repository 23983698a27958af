#pragma once
// A framed panel: its content inset by 16 on every side, stretched to the full
// width, on a rounded rectangle (radius 14) in the grouped-panel colour with a
// faint 1-pixel outline drawn inside the shape. `CardButton` is a card whose
// whole surface is one borderless button.

#include <QAbstractButton>
#include <QWidget>

class QPainter;
class QVBoxLayout;

namespace harrowfen {

class Card : public QWidget {
public:
    static constexpr int inset = 16;
    static constexpr double cornerRadius = 14;

    explicit Card(QWidget* parent = nullptr);
    // Where the content goes: a column with the card's inset as its margins.
    QVBoxLayout* contentLayout() const { return m_layout; }

    static void paintBackground(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};

class CardButton : public QAbstractButton {
public:
    explicit CardButton(QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return m_layout; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};

}  // namespace harrowfen
