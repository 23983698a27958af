#include "views/window/SidebarDelegate.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "views/kit/Icons.h"
#include "views/kit/Spinner.h"
#include "views/kit/Theme.h"
#include "views/window/SidebarModel.h"

namespace harrowfen {

using theme::ColorRole;
using theme::TextRole;

SidebarDelegate::SidebarDelegate(const SidebarModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const bool section = m_model.entry(index.row()).kind == SidebarEntry::Kind::section;
    return {100, section ? sectionHeight : rowHeight};
}

int SidebarDelegate::fullWidth(const QString& title) {
    const QFontMetrics titleMetrics(theme::font(TextRole::body));
    const QFontMetrics sizeMetrics(theme::font(TextRole::caption, QFont::Normal, theme::Digits::monospaced));
    return 4 * inset + symbolSide + 8 + titleMetrics.horizontalAdvance(title) + 8 +
           sizeMetrics.horizontalAdvance(QStringLiteral("888.8 GB"));
}

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SidebarEntry& row = m_model.entry(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect.adjusted(inset, 0, -inset, 0);

    if (row.kind == SidebarEntry::Kind::section) {
        painter->setFont(theme::font(TextRole::caption, QFont::DemiBold));
        painter->setPen(theme::color(ColorRole::secondary));
        const QRect text = area.adjusted(inset, 0, -inset, -4);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom, row.title);
        painter->restore();
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    const QRectF highlight = QRectF(area).adjusted(0, 1, 0, -1);
    if (selected) {
        QPainterPath shape;
        shape.addRoundedRect(highlight, 6, 6);
        painter->fillPath(shape, theme::color(ColorRole::selection));
    }
    // The keyboard is here: the current row (selected or not) is ringed,
    // once the keyboard has moved the focus in the window, as the style
    // rings a button (a click into the list shows no ring).
    const bool keyboard = option.widget && option.widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    if ((option.state & QStyle::State_HasFocus) && keyboard) {
        painter->setPen(QPen(theme::focusRing(), focusRingWidth));
        painter->setBrush(Qt::NoBrush);
        const double half = focusRingWidth / 2.0;
        painter->drawRoundedRect(highlight.adjusted(half, half, -half, -half), 6 - half, 6 - half);
    }

    QRect content = area.adjusted(inset, 0, -inset, 0);
    const QRectF symbol(content.left(), content.center().y() - symbolSide / 2.0 + 0.5, symbolSide, symbolSide);
    icons::paint(*painter, symbol, row.symbol, theme::color(ColorRole::accent));
    content.setLeft(content.left() + symbolSide + 8);

    // The trailing item on the right; the title takes what is left.
    const int middle = content.center().y();
    switch (row.trailing) {
        case SidebarEntry::Trailing::size: {
            painter->setFont(theme::font(TextRole::caption, QFont::Normal, theme::Digits::monospaced));
            const int width = painter->fontMetrics().horizontalAdvance(row.size);
            painter->setPen(theme::color(ColorRole::secondary));
            painter->drawText(QRect(content.right() - width, content.top(), width, content.height()),
                              Qt::AlignRight | Qt::AlignVCenter, row.size);
            content.setRight(content.right() - width - 8);
            break;
        }
        case SidebarEntry::Trailing::spinner: {
            const QRectF spinner(content.right() - spinnerSide + 1, middle - spinnerSide / 2.0 + 0.5, spinnerSide,
                                 spinnerSide);
            Spinner::paint(*painter, spinner, m_spinnerStep);
            content.setRight(content.right() - spinnerSide - 8);
            break;
        }
        case SidebarEntry::Trailing::dot: {
            const QRectF dot(content.right() - dotSide + 1, middle - dotSide / 2.0 + 0.5, dotSide, dotSide);
            painter->setPen(Qt::NoPen);
            painter->setBrush(theme::color(row.dot));
            painter->drawEllipse(dot);
            content.setRight(content.right() - dotSide - 8);
            break;
        }
        case SidebarEntry::Trailing::none:
            break;
    }

    painter->setFont(theme::font(TextRole::body));
    painter->setPen(theme::color(ColorRole::primary));
    painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(row.title, Qt::ElideRight, content.width()));
    painter->restore();
}

}  // namespace harrowfen
