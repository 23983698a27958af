#include "views/kit/Style.h"

#include <QComboBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include "views/kit/Theme.h"

namespace harrowfen::theme {

namespace {

// The outline of a control whose painted frame fills `rect` (Fusion draws
// check boxes, line edits and buttons so): one pixel in the control colour, or
// with focus two pixels in the accent.
void paintOutline(QPainter* painter, const QRect& rect, double radius, bool focused, bool enabled) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    if (focused) {
        painter->setPen(QPen(color(ColorRole::accent), 2));
        painter->drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), radius, radius);
    } else {
        const QColor border = color(ColorRole::controlBorder);
        painter->setPen(QPen(enabled ? border : withOpacity(border, 0.5), 1));
        painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
    painter->restore();
}

}  // namespace

Style::Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool enabled = option->state & State_Enabled;
    const bool focused = option->state & State_HasFocus;
    const bool keyboardFocus = focused && (option->state & State_KeyboardFocusChange);
    switch (element) {
        case PE_IndicatorCheckBox:
            paintOutline(painter, option->rect, 0, keyboardFocus, enabled);
            break;
        case PE_FrameLineEdit:
            // A text field shows its focus however it got it (the caret is in it).
            paintOutline(painter, option->rect, 2, focused, enabled);
            break;
        case PE_PanelButtonCommand:
            // The picker (a combo box) is drawn as a button; push buttons
            // stand out by their fill and keep Fusion's look.
            if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->isEditable())
                paintOutline(painter, option->rect, 2, keyboardFocus, enabled);
            break;
        default:
            break;
    }
}

}  // namespace harrowfen::theme
