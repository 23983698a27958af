/*
 * Reparents its parts and lays them out with one routine, layOut: heightForWidth runs it without
 * moving anything and place runs it for real, so the measured height and the placement agree.
 * Parts fill a line from the left until the next one would overflow. Each part is clamped to the
 * row's width and measured at the width it gets.
 */
#include "views/kit/FlowRow.h"

#include <algorithm>

namespace harrowfen {

namespace {

// The width a part would like, and the least it shows whole in.
int wantedWidth(const QWidget* part) { return std::max(part->sizeHint().width(), part->minimumWidth()); }
// The minimum size hint's width, capped at the wanted width and never below minimumWidth; an
// invalid hint falls back to the wanted width.
int leastWidth(const QWidget* part) {
    const QSize least = part->minimumSizeHint();
    return std::max(part->minimumWidth(),
                    least.isValid() ? std::min(least.width(), wantedWidth(part)) : wantedWidth(part));
}

// What a part asks for at most `room` wide.
QSize sizeWithin(const QWidget* part, int room) {
    // A part wanting 300 in a 200-wide row gets 200, and its height for that width; a negative
    // room gives 0.
    const int width = std::max(0, std::min(wantedWidth(part), room));
    const int height = part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height();
    return {width, std::max(height, part->minimumHeight())};
}

}  // namespace

FlowRow::FlowRow(std::vector<QWidget*> parts, int spacing, int lineSpacing, QWidget* parent)
    : ReflowRow(parent), m_parts(std::move(parts)), m_spacing(spacing), m_lineSpacing(lineSpacing) {
    for (QWidget* part : m_parts) part->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FlowRow::layOut(int width, bool move) const {
    struct Placed {
        QWidget* part;
        int x;
        QSize size;
    };
    std::vector<Placed> line;
    int y = 0;
    int lineHeight = 0;
    bool anyLine = false;
    // Closes a line: centres each part vertically on the line's tallest part, then moves y down by
    // that height plus the line spacing.
    const auto endLine = [&] {
        if (line.empty()) return;
        if (move) {
            for (const Placed& placed : line)
                placed.part->setGeometry(placed.x, y + (lineHeight - placed.size.height()) / 2, placed.size.width(),
                                         placed.size.height());
        }
        y += lineHeight + m_lineSpacing;
        anyLine = true;
        line.clear();
        lineHeight = 0;
    };
    int x = 0;
    for (QWidget* part : m_parts) {
        if (part->isHidden()) continue;
        const QSize size = sizeWithin(part, width);
        // The first part of a line is always taken. Example: at width 200, parts of 120 and 90
        // with spacing 8 need 218, so the 90 starts a new line.
        if (!line.empty() && x + m_spacing + size.width() > width) {
            endLine();
            x = 0;
        }
        const int left = line.empty() ? 0 : x + m_spacing;
        line.push_back({part, left, size});
        x = left + size.width();
        lineHeight = std::max(lineHeight, size.height());
    }
    endLine();
    // Takes off the line spacing added after the last line; with no visible part the height is 0.
    return anyLine ? y - m_lineSpacing : 0;
}

int FlowRow::heightForWidth(int width) const { return layOut(width, false); }

QSize FlowRow::sizeHint() const {
    int width = 0;
    bool first = true;
    for (const QWidget* part : m_parts) {
        if (part->isHidden()) continue;
        // Preferred width is every visible part on a single line.
        width += (first ? 0 : m_spacing) + wantedWidth(part);
        first = false;
    }
    return {width, heightForWidth(width)};
}

QSize FlowRow::minimumSizeHint() const {
    int width = 0;
    for (const QWidget* part : m_parts) {
        if (part->isHidden()) continue;
        // The widest least width: at that width each part still fits, one per line if need be.
        width = std::max(width, leastWidth(part));
    }
    return {width, heightForWidth(width)};
}

void FlowRow::place() { layOut(width(), true); }

}  // namespace harrowfen
