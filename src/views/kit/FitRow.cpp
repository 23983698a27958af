/*
 * Holds two widgets, reparented to the row, and picks one of two arrangements only by comparing
 * the width with the sum of their preferred widths plus the spacing. heightForWidth and place make
 * the same choice, so the reported height matches the placement.
 */
#include "views/kit/FitRow.h"

namespace harrowfen {

namespace {

// A part's height at `width`: a part that wraps or stacks (a nested row) is
// taller when narrower than it would like.
int heightAt(const QWidget* part, int width) {
    return part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height();
}

}  // namespace

FitRow::FitRow(QWidget* leading, QWidget* trailing, int spacing, QWidget* parent)
    : ReflowRow(parent), m_leading(leading), m_trailing(trailing), m_spacing(spacing) {
    // As children of the row, both parts are deleted with it.
    leading->setParent(this);
    trailing->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int FitRow::sideBySideWidth() const {
    return m_leading->sizeHint().width() + m_spacing + m_trailing->sizeHint().width();
}

int FitRow::heightForWidth(int width) const {
    // Example: parts of 120x20 and 80x30 with spacing 8 sit side by side from width 208 up, 30
    // tall. At 150, if neither part wraps, they stack to 20+8+30, which is 58.
    if (width >= sideBySideWidth()) return std::max(m_leading->sizeHint().height(), m_trailing->sizeHint().height());
    return heightAt(m_leading, std::min(width, m_leading->sizeHint().width())) + m_spacing +
           heightAt(m_trailing, std::min(width, m_trailing->sizeHint().width()));
}

QSize FitRow::sizeHint() const { return {sideBySideWidth(), heightForWidth(sideBySideWidth())}; }

QSize FitRow::minimumSizeHint() const {
    const int width = std::max(m_leading->minimumSizeHint().width(), m_trailing->minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

void FitRow::place() {
    const QSize leading = m_leading->sizeHint();
    const QSize trailing = m_trailing->sizeHint();
    const int w = width();
    if (w >= sideBySideWidth()) {
        const int h = std::max(leading.height(), trailing.height());
        // Side by side, both parts are centred vertically on the taller one, and the trailing part
        // is pinned to the right edge.
        m_leading->setGeometry(0, (h - leading.height()) / 2, std::min(w, leading.width()), leading.height());
        m_trailing->setGeometry(w - trailing.width(), (h - trailing.height()) / 2, trailing.width(), trailing.height());
    } else {
        // Stacked, each part is at most the row's width and is measured there, so a wrapping part
        // grows taller; the trailing part stays right-aligned below.
        const int lw = std::min(w, leading.width());
        const int lh = heightAt(m_leading, lw);
        m_leading->setGeometry(0, 0, lw, lh);
        const int tw = std::min(w, trailing.width());
        m_trailing->setGeometry(w - tw, lh + m_spacing, tw, heightAt(m_trailing, tw));
    }
}

}  // namespace harrowfen
