/*
 * Paints the sidebar's rows from SidebarModel entries looked up by row number, not from the
 * index's data. Section rows get bottom-aligned caption text. Destination rows get a highlight, a
 * focus ring, a symbol, a trailing item and a title that may be elided. layout() is pure geometry
 * used by paint. fullWidth adds up the same insets, gaps and widths, so Sidebar::sizeHint can ask
 * for a row wide enough that layout shows the title whole beside any size. The spinner step is set
 * from outside and only read while painting.
 */
#include "views/window/SidebarDelegate.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>

#include "model/Util.h"
#include "views/kit/Icons.h"
#include "views/kit/Spinner.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/window/SidebarModel.h"

namespace harrowfen {

using theme::ColorRole;
using theme::TextRole;

SidebarDelegate::SidebarDelegate(const SidebarModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// Only the height depends on the row: 30 for sections and 28 for destinations; the width is always
// 100.
QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const bool section = m_model.entry(index.row()).kind == SidebarEntry::Kind::section;
    return {100, section ? sectionHeight : rowHeight};
}

namespace {

constexpr int gap = 8;  // between the symbol, the title and the trailing item

QFont titleFont() { return theme::font(TextRole::body); }
QFont sizeFont() { return theme::font(TextRole::caption, QFont::Normal, theme::Digits::monospaced); }

}  // namespace

int SidebarDelegate::widestSize() {
    // The longest figure of each unit (digits are all one width).
    const QFontMetrics metrics(sizeFont());
    // The widths are measured on every call, in the caption font with monospaced digits, and the
    // widest of the six texts wins.
    int widest = metrics.horizontalAdvance(QStringLiteral("Zero KB"));
    for (const std::int64_t count : {std::int64_t{999}, std::int64_t{999'499}, std::int64_t{999'949'999},
                                     std::int64_t{999'994'999'999}, std::int64_t{999'994'999'999'999}})
        widest = std::max(widest, metrics.horizontalAdvance(qText(Fmt::bytes(count))));
    return widest;
}

int SidebarDelegate::fullWidth(const QString& title) {
    // Mirrors layout: 2 × inset on each side of the content, then symbol, gap, title, gap and
    // size. For example, a title 60 wide and sizes 70 wide give 40 + 16 + 8 + 60 + 8 + 70 = 202.
    return 4 * inset + symbolSide + gap + QFontMetrics(titleFont()).horizontalAdvance(title) + gap + widestSize();
}

SidebarDelegate::Layout SidebarDelegate::layout(const QRect& row, const SidebarEntry& entry) {
    Layout l;
    // Inside the highlight, which is inset from the row.
    const QRect content = row.adjusted(2 * inset, 0, -2 * inset, 0);
    const int middle = content.center().y();
    // The +1 moves the symbol a pixel below exact centring. For a row at y 0 and 28 high,
    // center().y() is 13, so the symbol spans 6..21.
    l.symbol = QRect(content.left(), middle - symbolSide / 2 + 1, symbolSide, symbolSide);
    const int left = l.symbol.right() + 1 + gap;
    // Room runs from the title's left edge to the content's right edge and is never negative. For
    // example, a row 240 wide gives content 20..219, left 44 and room 176.
    const int room = std::max(0, content.right() + 1 - left);
    const QFontMetrics titleMetrics(titleFont());
    const int titleWidth = titleMetrics.horizontalAdvance(entry.title);
    int trailingWidth = 0;
    switch (entry.trailing) {
        case SidebarEntry::Trailing::size:
            trailingWidth = QFontMetrics(sizeFont()).horizontalAdvance(entry.size);
            break;
        case SidebarEntry::Trailing::spinner:
            trailingWidth = spinnerSide;
            break;
        case SidebarEntry::Trailing::dot:
            trailingWidth = dotSide;
            break;
        case SidebarEntry::Trailing::none:
            break;
    }
    // The title first; the trailing item where it fits whole beside it.
    const bool trailingShows = trailingWidth > 0 && titleWidth + gap + trailingWidth <= room;
    if (trailingShows)
        l.trailing = QRect(content.right() + 1 - trailingWidth, content.top(), trailingWidth, content.height());
    // The test above guarantees the title fits whole in the room left beside a shown trailing
    // item.
    const int titleRoom = trailingShows ? room - gap - trailingWidth : room;
    l.title = QRect(left, content.top(), titleRoom, content.height());
    // Elision happens only when no trailing item shows and the title alone is wider than the room.
    l.shownTitle = titleMetrics.elidedText(entry.title, Qt::ElideRight, titleRoom);
    return l;
}

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SidebarEntry& row = m_model.entry(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect.adjusted(inset, 0, -inset, 0);

    if (row.kind == SidebarEntry::Kind::section) {
        painter->setFont(theme::font(TextRole::caption, QFont::DemiBold));
        painter->setPen(theme::color(ColorRole::secondary));
        // The section text sits another 10 in and 4 up from the row's bottom edge.
        const QRect text = area.adjusted(inset, 0, -inset, -4);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom, row.title);
        painter->restore();
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    // The highlight is a pixel short at top and bottom, so neighbouring highlights never touch.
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
        // Insetting by half the pen width keeps the whole stroke inside the highlight, and the
        // corner radius shrinks by the same amount to match.
        painter->drawRoundedRect(highlight.adjusted(half, half, -half, -half), 6 - half, 6 - half);
    }

    const Layout l = layout(option.rect, row);
    // The symbol is drawn half a pixel higher than its layout rectangle.
    icons::paint(*painter, QRectF(l.symbol).adjusted(0, -0.5, 0, -0.5), row.symbol, theme::color(ColorRole::accent));
    const QRectF trailing(l.trailing);
    // A trailing item that layout left out, shown by an empty rectangle, is painted as none
    // whatever the entry's kind.
    switch (l.trailing.isEmpty() ? SidebarEntry::Trailing::none : row.trailing) {
        case SidebarEntry::Trailing::size:
            painter->setFont(sizeFont());
            painter->setPen(theme::color(ColorRole::secondary));
            painter->drawText(l.trailing, Qt::AlignRight | Qt::AlignVCenter, row.size);
            break;
        case SidebarEntry::Trailing::spinner:
            Spinner::paint(*painter,
                           QRectF(trailing.left(), trailing.center().y() - spinnerSide / 2.0, spinnerSide, spinnerSide),
                           m_spinnerStep);
            break;
        case SidebarEntry::Trailing::dot:
            painter->setPen(Qt::NoPen);
            painter->setBrush(theme::color(row.dot));
            painter->drawEllipse(QRectF(trailing.left(), trailing.center().y() - dotSide / 2.0, dotSide, dotSide));
            break;
        case SidebarEntry::Trailing::none:
            break;
    }

    // The title is drawn last, over the highlight, in primary colour.
    painter->setFont(titleFont());
    painter->setPen(theme::color(ColorRole::primary));
    painter->drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter, l.shownTitle);
    painter->restore();
}

}  // namespace harrowfen
