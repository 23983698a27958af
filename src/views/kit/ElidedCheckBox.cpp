/*
 * A check box that paints its label cut to fit the room beside the indicator. The size hint is
 * QCheckBox's own, so layouts still ask for the full width. The tooltip holds the whole text only
 * while the label is cut.
 */
#include "views/kit/ElidedCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include "views/kit/Text.h"

namespace harrowfen {

ElidedCheckBox::ElidedCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

int ElidedCheckBox::labelRoom() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // The label's room: the widget less the indicator and the gap after it.
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    // An icon takes its width plus a 4-pixel gap; 1 more pixel is kept free.
    const int iconRoom = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
    return std::max(0, contents.width() - iconRoom - 1);
}

QString ElidedCheckBox::shownText() const {
    const QString whole = text();
    // At or above its hint width nothing is cut, which also avoids measuring the label room.
    if (sizeHint().width() <= width()) return whole;
    return fontMetrics().elidedText(whole, Qt::ElideRight, labelRoom());
}

void ElidedCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_CheckBox, option);
}

void ElidedCheckBox::resizeEvent(QResizeEvent* event) {
    QCheckBox::resizeEvent(event);
    // Whether the label is cut depends on the width, so the tooltip is worked out again on each
    // resize.
    setToolTip(shownText() == text() ? QString() : plainToolTip(text()));
}

}  // namespace harrowfen
