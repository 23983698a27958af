/*
 * Paints the rows of CategoryListModel. A title row is a window-coloured band with elided text. An
 * item row has a checkbox, file icon, name with kind capsule, location line, safety badge, and a
 * size with its bar. checkboxRect and textColumn are static and shared by paint, minimumRowWidth
 * and editorEvent, so painting, the least width and hit-testing agree. nameLine splits the text
 * column between name and capsule. A checkbox click emits toggleRequested with the item's id
 * instead of writing to the model.
 */
#include "views/disk/CategoryRowDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <cmath>

#include "model/Util.h"
#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryListing.h"
#include "views/kit/FileIcon.h"
#include "views/kit/SafetyBadge.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/kit/UsageBar.h"

namespace harrowfen {

namespace {
constexpr double kLineGap = 3;     // between the name line and the location line
constexpr double kCapsuleGap = 6;  // between the name and its kind capsule
// Applied on both sides: a capsule is its text width plus twice this.
constexpr double kCapsulePadX = 6;
constexpr double kCapsulePadY = 1;
constexpr double kSizeBarGap = 4;    // between the size and its bar
// Kept empty between the text column and the badge, so long text never touches it.
constexpr double kMinFlexible = 12;  // least room before the safety badge
}  // namespace

CategoryRowDelegate::CategoryRowDelegate(const CategoryListModel& model, std::string home, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_home(std::move(home)) {}

QRect CategoryRowDelegate::checkboxRect(const QRect& rowRect) {
    // The box sits sideInset in from the row's left edge, centred on the row's middle.
    return RowCheckbox::box(rowRect.left() + sideInset, rowRect.center().y());
}

namespace {
QFont nameFont() { return theme::font(theme::TextRole::body, QFont::Medium); }
}  // namespace

QRectF CategoryRowDelegate::textColumn(const QRect& row, Safety safety) {
    // Right of the file icon; left of the badge, which stands before the size column.
    const double left = checkboxRect(row).right() + 1 + spacing + iconSide + spacing;
    const double sizeLeft = row.right() + 1 - sideInset - sizeColumnWidth;
    const double badgeLeft = sizeLeft - spacing - SafetyBadge::badgeSize(safety).width();
    // The width is clamped at 0, so a very narrow row gives an empty text column, not a negative
    // one.
    return {left, static_cast<double>(row.top()), std::max(0.0, badgeLeft - kMinFlexible - left),
            static_cast<double>(row.height())};
}

// A 1000-wide probe row minus its text column gives every fixed part. The safe badge is swapped
// for the widest badge so any safety fits. Adding a readable name width gives the least usable row
// width; ceil keeps fractions from rounding it down.
int CategoryRowDelegate::minimumRowWidth() {
    double badge = 0;
    for (Safety safety : allSafetyLevels) badge = std::max(badge, SafetyBadge::badgeSize(safety).width());
    const QRect probe(0, 0, 1000, itemHeight);
    const double fixed =
        probe.width() - textColumn(probe, Safety::safe).width() - SafetyBadge::badgeSize(Safety::safe).width() + badge;
    return static_cast<int>(std::ceil(fixed)) + readableWidth(nameFont());
}

QSize CategoryRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // Title rows and item rows have their own heights; the width hint is a fixed 200.
    return {200, m_model.isSection(index.row()) ? sectionHeight : itemHeight};
}

void CategoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Title rows get only their band, no item background or selection.
    if (m_model.isSection(index.row())) {
        paintSection(*painter, option, index.data(Qt::DisplayRole).toString());
        return;
    }
    // The row's background: alternating shade, selection.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    // initStyleOption supplies the alternating and selected states; clearing the text and the
    // check indicator leaves the style drawing only the panel, since the delegate paints its own
    // checkbox and text.
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    // Between a store change and the list's update a row may show nothing.
    if (const CleanItem* item = m_model.item(index.row()))
        paintItem(*painter, option, *item, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
}

void CategoryRowDelegate::paintSection(QPainter& painter, const QStyleOptionViewItem& option,
                                       const QString& title) const {
    painter.save();
    painter.fillRect(option.rect, theme::color(theme::ColorRole::window));
    const QFont font = theme::font(theme::TextRole::callout, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(theme::color(theme::ColorRole::secondary));
    // The title is inset 8 from the top and 2 from the bottom, so it sits near the set it heads.
    const QRect text = option.rect.adjusted(sideInset, 8, -sideInset, -2);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(title, Qt::ElideRight, text.width()));
    painter.restore();
}

void CategoryRowDelegate::paintItem(QPainter& painter, const QStyleOptionViewItem& option, const CleanItem& item,
                                    bool checked) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const double midY = row.top() + row.height() / 2.0;
    const QRect check = checkboxRect(row);
    RowCheckbox::paint(painter, check, checked);

    // File icon.
    double x = check.right() + 1 + spacing;
    FileIcon::paint(painter, QRectF(x, midY - iconSide / 2, iconSide, iconSide), item.url, item.icon);
    x += iconSide + spacing;

    // Right side: the size column, then the badge before it.
    const double sizeLeft = row.right() + 1 - sideInset - sizeColumnWidth;
    const QSizeF badge = SafetyBadge::badgeSize(item.safety);
    const double badgeLeft = sizeLeft - spacing - badge.width();
    const double textWidth = textColumn(row, item.safety).width();

    const QFont nameFont = harrowfen::nameFont();
    const QFont kindFont = theme::font(theme::TextRole::caption2, QFont::Medium);
    const QFont locationFont = theme::font(theme::TextRole::caption);
    const QFontMetricsF nameMetrics(nameFont), kindMetrics(kindFont), locationMetrics(locationFont);
    // The name line is as tall as the taller of the name text and the padded capsule.
    const double nameHeight = std::max(nameMetrics.height(), kindMetrics.height() + 2 * kCapsulePadY);
    const double blockHeight = nameHeight + kLineGap + locationMetrics.height();
    // The name and location lines are centred together on the row's middle.
    const double top = midY - blockHeight / 2;

    // Name and kind capsule: the name comes first; the capsule takes what is
    // left, cut off, and is left out where not even a few letters would fit.
    const QString kind = qText(item.kind);
    const NameLine line = nameLine(textWidth, nameMetrics.horizontalAdvance(qText(item.name)),
                                   kind.isEmpty() ? 0 : kindMetrics.horizontalAdvance(kind),
                                   kindMetrics.horizontalAdvance(QStringLiteral("Wo…")));
    const double nameRoom = line.nameWidth;
    const double capsuleWidth = line.capsuleWidth;
    const QString fullName = qText(item.name);
    const QString name = nameMetrics.horizontalAdvance(fullName) <= nameRoom
                             ? fullName
                             : nameMetrics.elidedText(fullName, Qt::ElideRight, nameRoom);
    // The name's drawn width places the capsule right after the text, not at the end of nameRoom.
    const double nameWidth = std::min(nameRoom, nameMetrics.horizontalAdvance(name));
    painter.setFont(nameFont);
    painter.setPen(theme::color(theme::ColorRole::primary));
    painter.drawText(QRectF(x, top, nameRoom, nameHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (capsuleWidth > 0) {
        const QColor tint = theme::color(color(m_model.category()));
        const double capsuleHeight = kindMetrics.height() + 2 * kCapsulePadY;
        // The capsule is centred vertically within the name line.
        const QRectF capsule(x + nameWidth + kCapsuleGap, top + (nameHeight - capsuleHeight) / 2, capsuleWidth,
                             capsuleHeight);
        QPainterPath shape;
        // A corner radius of half the height makes the capsule a pill.
        shape.addRoundedRect(capsule, capsuleHeight / 2, capsuleHeight / 2);
        painter.fillPath(shape, theme::withOpacity(tint, 0.12));
        painter.setFont(kindFont);
        painter.setPen(theme::textColor(theme::role(color(m_model.category()))));
        // The kind is elided to the capsule's inner width.
        painter.drawText(capsule.adjusted(kCapsulePadX, 0, -kCapsulePadX, 0), Qt::AlignCenter | Qt::TextSingleLine,
                         kindMetrics.elidedText(kind, Qt::ElideRight, capsuleWidth - 2 * kCapsulePadX));
    }

    // Location line, cut in the middle.
    painter.setFont(locationFont);
    painter.setPen(theme::color(theme::ColorRole::secondary));
    const QString location = qText(listing::locationLine(item, m_home));
    painter.drawText(QRectF(x, top + nameHeight + kLineGap, textWidth, locationMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     locationMetrics.elidedText(location, Qt::ElideMiddle, textWidth));

    // Safety badge.
    SafetyBadge::paint(painter, QPointF(badgeLeft, midY - badge.height() / 2), item.safety);

    // Size and bar, aligned to the right edge of their column.
    const QFont sizeFont = theme::font(theme::TextRole::callout, QFont::DemiBold, theme::Digits::monospaced);
    const QFontMetricsF sizeMetrics(sizeFont);
    const double sizeBlock = sizeMetrics.height() + kSizeBarGap + barHeight;
    const double sizeTop = midY - sizeBlock / 2;
    painter.setFont(sizeFont);
    painter.setPen(theme::color(theme::ColorRole::primary));
    painter.drawText(QRectF(sizeLeft, sizeTop, sizeColumnWidth, sizeMetrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, qText(Fmt::bytes(item.size)));
    // The bar sits below the size, flush with the right edge of the size column.
    const QRectF bar(sizeLeft + sizeColumnWidth - barWidth, sizeTop + sizeMetrics.height() + kSizeBarGap, barWidth,
                     barHeight);
    UsageBar::paint(
        painter, bar,
        {Segment(listing::barFraction(item.size, m_model.maxSize()), theme::color(color(m_model.category())))});
    painter.restore();
}

CategoryRowDelegate::NameLine CategoryRowDelegate::nameLine(double room, double nameAdvance, double kindAdvance,
                                                            double kindMinimum) {
    // With no kind, the whole room goes to the name; negative room is clamped to 0.
    if (kindAdvance <= 0) return {std::max(0.0, room), 0};
    const double nameWidth = std::min(std::max(0.0, room), nameAdvance);
    const double left = room - nameWidth - kCapsuleGap - 2 * kCapsulePadX;
    // The capsule is dropped when the room left is below both the kind's full width and the "Wo…"
    // width. Room 200, name 150, kind 60, minimum 20: left = 200 − 150 − 6 − 12 = 32, so the
    // capsule is 32 + 12 = 44. With a name of 150 and room 100, left is −18 and the name takes all
    // 100.
    if (left < std::min(kindAdvance, kindMinimum)) return {std::max(0.0, room), 0};
    return {nameWidth, std::min(left, kindAdvance) + 2 * kCapsulePadX};
}

bool CategoryRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    if (!m_model.isSection(index.row())) {
        // Only item rows test the checkbox; title rows go straight to the base class.
        switch (m_checkbox.mouse(event, checkboxRect(option.rect), index, true)) {
            case RowCheckbox::Mouse::outside:
                break;
            // The checkbox consumed the event without toggling, so the base class must not see it
            // either.
            case RowCheckbox::Mouse::taken:
                return true;
            case RowCheckbox::Mouse::toggled:
                // No signal is emitted if the row's item is gone; the event is still consumed.
                if (const CleanItem* item = m_model.item(index.row())) emit toggleRequested(item->id);
                return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace harrowfen
