/*
 * Finds where a window shows text and measures, on a picture of that window, how far the painted
 * text stands out from its ground. shownTexts collects shown labels and, for lists whose model is
 * a CategoryListModel or ProcessListModel, rebuilds each row's text rectangles from the row
 * delegates' own layout helpers, mapped into window coordinates. readShownTexts scales those
 * rectangles into the picture's pixels and hands each to paintedContrast. That function takes the
 * most frequent colour as the ground and the colour with the highest contrast ratio to it as the
 * ink. describe turns one reading into a message line.
 */
#include "views/ShownTexts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <cmath>

#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryRowDelegate.h"
#include "views/kit/Theme.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessRowDelegate.h"

namespace harrowfen::testing {
namespace {

// The texts of a disk category row (`row` in the list's viewport): its name
// line up to the end of the name (the kind capsule after it has colours of
// its own), its location line and its size above the size bar.
void categoryRowTexts(const CategoryListModel& model, int index, const QRect& row, const QString& where,
                      std::vector<std::pair<QString, QRect>>& out) {
    // A section row has only its title, inset by sideInset on both sides, 8 pixels from the top
    // and 2 from the bottom.
    if (model.isSection(index)) {
        out.emplace_back(where + QStringLiteral(" title"),
                         row.adjusted(CategoryRowDelegate::sideInset, 8, -CategoryRowDelegate::sideInset, -2));
        return;
    }
    const CleanItem* item = model.item(index);
    // A row the model gives no item for contributes no texts.
    if (!item) return;
    const QRectF column = CategoryRowDelegate::textColumn(row, item->safety);
    // The name line fills the top half of the row, and the location line starts 2 pixels below the
    // middle and runs to the row's bottom.
    const int middle = row.top() + row.height() / 2;
    // The name area stops at the name's measured width in the body Medium font, capped at the
    // column width, so the capsule painted after the name stays out of it; a name measuring 120.4
    // in a 300-wide column gives nameWidth 120.
    const double nameAdvance = QFontMetricsF(theme::font(theme::TextRole::body, QFont::Medium))
                                   .horizontalAdvance(QString::fromUtf8(item->name.c_str()));
    const int left = static_cast<int>(column.left());
    const int nameWidth = static_cast<int>(std::min(column.width(), nameAdvance));
    out.emplace_back(where + QStringLiteral(" name"), QRect(left, row.top(), nameWidth, middle - row.top()));
    out.emplace_back(where + QStringLiteral(" location"),
                     QRect(left, middle + 2, static_cast<int>(column.width()), row.bottom() - middle - 2));
    // row.right() + 1 is the row's exclusive right edge, so the size column ends sideInset inside
    // it and reaches 4 pixels below the middle, above the bar.
    const int sizeLeft = row.right() + 1 - CategoryRowDelegate::sideInset - CategoryRowDelegate::sizeColumnWidth;
    out.emplace_back(where + QStringLiteral(" size"),
                     QRect(sizeLeft, row.top(), CategoryRowDelegate::sizeColumnWidth, middle + 4 - row.top()));
}

// The texts of a Memory row: its name line (with the group's caption), its
// CPU figure and its memory figure above the bar.
void processRowTexts(const ProcessListModel& model, int index, const QRect& row, const QString& where,
                     std::vector<std::pair<QString, QRect>>& out) {
    const bool group = model.isGroupRow(index);
    // A group row and a process row use different delegate layouts; only a group's memory area is
    // widened, from the row's top to 7 pixels below the centre of its memory rectangle.
    const ProcessRowDelegate::Layout l =
        group ? ProcessRowDelegate::groupLayout(row) : ProcessRowDelegate::processLayout(row);
    out.emplace_back(where + QStringLiteral(" name"), l.text);
    out.emplace_back(where + QStringLiteral(" CPU"), l.cpu);
    out.emplace_back(
        where + QStringLiteral(" memory"),
        group ? QRect(l.memory.left(), row.top(), l.memory.width(), l.memory.center().y() + 7 - row.top()) : l.memory);
}

void listTexts(QWidget* window, QListView* list, std::vector<ShownText>& out) {
    QAbstractItemModel* model = list->model();
    if (!model) return;
    const auto* category = dynamic_cast<const CategoryListModel*>(model);
    const auto* processes = dynamic_cast<const ProcessListModel*>(model);
    // Lists of any other model add nothing.
    if (!category && !processes) return;
    const QRect view = list->viewport()->rect();
    // Messages name the list by its accessible name, or by its object name when that is empty.
    const QString name = list->accessibleName().isEmpty() ? list->objectName() : list->accessibleName();
    for (int index = 0; index < model->rowCount(); ++index) {
        const QRect row = list->visualRect(model->index(index, 0));
        // Hidden rows and rows not wholly inside the viewport are skipped, so a row partly
        // scrolled out gives no texts at all.
        if (list->isRowHidden(index) || !view.contains(row)) continue;
        std::vector<std::pair<QString, QRect>> texts;
        const QString where = name + QStringLiteral(" row ") + QString::number(index);
        if (category)
            categoryRowTexts(*category, index, row, where, texts);
        else
            processRowTexts(*processes, index, row, where, texts);
        for (const auto& [what, area] : texts) {
            // Each area is clipped to the viewport, dropped if nothing is left, and mapped from
            // viewport to window coordinates.
            const QRect shown = area & view;
            if (shown.isEmpty()) continue;
            out.push_back({what, QRect(list->viewport()->mapTo(window, shown.topLeft()), shown.size())});
        }
    }
}

}  // namespace

std::vector<ShownText> shownTexts(QWidget* window) {
    std::vector<ShownText> texts;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Labels that belong to another top-level window, hidden labels and labels with only
        // whitespace are skipped.
        if (label->window() != window || !label->isVisible() || label->text().trimmed().isEmpty()) continue;
        // visibleRegion is in the label's own coordinates, so this keeps the part of its contents
        // rectangle that ancestors do not clip; a wholly clipped label is dropped.
        const QRect shown = label->contentsRect() & label->visibleRegion().boundingRect();
        if (shown.isEmpty()) continue;
        texts.push_back({QStringLiteral("label \"%1\"").arg(label->text().simplified()),
                         QRect(label->mapTo(window, shown.topLeft()), shown.size())});
    }
    for (QListView* list : window->findChildren<QListView*>()) {
        if (list->window() == window && list->isVisible()) listTexts(window, list, texts);
    }
    return texts;
}

PaintedContrast paintedContrast(const QImage& picture, const QRect& area) {
    // The area is clipped to the picture; an empty result returns the default reading, a ratio of
    // 1.0 with default colours.
    const QRect inside = area & picture.rect();
    PaintedContrast result;
    if (inside.isEmpty()) return result;
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // Alpha is forced to opaque, so pixels that differ only in alpha count as one colour.
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y) | 0xff000000u];
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Only a strictly larger count replaces the ground, so among equally common colours the
        // one the hash iterates first wins.
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    result.ground = QColor::fromRgb(ground);
    // The ink starts as the ground and the ratio keeps its initial 1.0 unless some colour gives
    // more, so an area of one colour reports its ground as ink.
    result.ink = result.ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = theme::contrastRatio(QColor::fromRgb(it.key()), result.ground);
        if (ratio > result.ratio) {
            result.ratio = ratio;
            result.ink = QColor::fromRgb(it.key());
        }
    }
    return result;
}

std::vector<TextReading> readShownTexts(QWidget* window, const QImage& picture) {
    std::vector<TextReading> readings;
    // A window with no width would divide by zero here; it gives no readings.
    if (window->width() <= 0) return readings;
    // One scale, from widths alone, serves both axes: a 2400-pixel picture of a 1600-wide window
    // gives 1.5, and an area (13, 7, 41, 15) becomes left floor(19.5) = 19, top floor(10.5) = 10,
    // width round(61.5) = 62, height round(22.5) = 23.
    const double scale = static_cast<double>(picture.width()) / window->width();
    for (const ShownText& text : shownTexts(window)) {
        const QRect area(static_cast<int>(std::floor(text.area.left() * scale)),
                         static_cast<int>(std::floor(text.area.top() * scale)),
                         static_cast<int>(std::round(text.area.width() * scale)),
                         static_cast<int>(std::round(text.area.height() * scale)));
        readings.push_back({text, paintedContrast(picture, area)});
    }
    return readings;
}

QString describe(const TextReading& reading) {
    // The ratio is printed with two decimals, and the ink and ground as #rrggbb names.
    return QStringLiteral("%1: %2:1 (%3 on %4)")
        .arg(reading.text.what)
        .arg(reading.contrast.ratio, 0, 'f', 2)
        .arg(reading.contrast.ink.name(), reading.contrast.ground.name());
}

}  // namespace harrowfen::testing
