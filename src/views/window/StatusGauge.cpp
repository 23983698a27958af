/*
 * Builds one status-strip gauge from a symbol, a caption row and a usage bar, and provides
 * GaugeFigures, the widget that paints a gauge's figures right-aligned. StatusGauge only lays out
 * its children and forwards its setters to them. GaugeFigures keeps the whole Figures and, at each
 * paint, asks StatusTexts::fitted for the part that fits its current width. Whenever that shown
 * part is shorter than the whole, the full text moves to the tooltip.
 */
#include "views/window/StatusGauge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "views/kit/SymbolView.h"
#include "views/kit/Text.h"
#include "views/kit/UsageBar.h"

namespace harrowfen {

using theme::ColorRole;
using theme::TextRole;

GaugeFigures::GaugeFigures() {
    setFont(theme::font(TextRole::caption, QFont::Normal, theme::Digits::monospaced));
    // The gauges share the strip evenly whatever their texts; the figures
    // show what fits in the room left beside the title.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void GaugeFigures::setFigures(StatusTexts::Figures figures) {
    // Identical figures return early, so the strip's frequent refreshes cause no relayout, repaint
    // or tooltip work when nothing changed.
    if (figures.pieces == m_figures.pieces && figures.lastIsExtra == m_figures.lastIsExtra) return;
    m_figures = std::move(figures);
    // Screen readers get the whole figures, not the fitted part.
    setAccessibleName(text());
    // The layout is told first that the size hint changed; if it then resizes the widget,
    // resizeEvent refreshes the tooltip again for the new width.
    updateGeometry();
    update();
    refreshToolTip();
}

// Computed from the current width on every call, so it always follows the latest resize.
QString GaugeFigures::shownText() const { return StatusTexts::fitted(m_figures, fontMetrics(), width()); }

// Asks for the whole text's width and one line of height; the fixed vertical policy holds the
// height to that line.
QSize GaugeFigures::sizeHint() const { return {fontMetrics().horizontalAdvance(text()), fontMetrics().height()}; }

// A zero minimum width lets the gauge shrink below any single piece; fitted then falls back to "…"
// alone or to nothing.
QSize GaugeFigures::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void GaugeFigures::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(theme::textColor(ColorRole::secondary));
    // Right alignment keeps the kept pieces against the gauge's right edge, next to the bar's end.
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void GaugeFigures::resizeEvent(QResizeEvent* event) {
    // Base handling runs first; the tooltip depends on the new width, which decides whether any
    // piece is left off.
    QWidget::resizeEvent(event);
    refreshToolTip();
}

// The whole figures in the tooltip wherever part of them is left off.
void GaugeFigures::refreshToolTip() { setToolTip(shownText() == text() ? QString() : plainToolTip(text())); }

// The children are created without a parent; adding them to the layouts below reparents them to
// this gauge, which then owns them.
StatusGauge::StatusGauge(const char* symbol, const QString& title, QWidget* parent)
    : QWidget(parent),
      m_symbol(new SymbolView(symbol, TextRole::title3, ColorRole::green)),
      m_title(new QLabel(title)),
      m_word(new QLabel),
      m_figures(new GaugeFigures),
      m_bar(new UsageBar(barHeight)) {
    theme::styleLabel(m_title, TextRole::caption, ColorRole::primary, QFont::DemiBold);
    theme::styleLabel(m_word, TextRole::caption2, ColorRole::green, QFont::Bold);
    // The word stays hidden until setWord receives a non-empty word.
    m_word->hide();

    auto* caption = new QHBoxLayout;
    caption->setContentsMargins(0, 0, 0, 0);
    caption->setSpacing(6);
    caption->addWidget(m_title);
    caption->addWidget(m_word);
    // Stretch 1 gives the row's spare room to the figures, so the title and word keep their
    // natural widths and the figures shrink first.
    caption->addWidget(m_figures, 1);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(caption);
    column->addWidget(m_bar);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    // The column takes all spare width; the symbol keeps its own width, centred vertically.
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Names for tests and screenshots (findChild).
    m_symbol->setObjectName(QStringLiteral("symbol"));
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_word->setObjectName(QStringLiteral("wordLabel"));
    m_figures->setObjectName(QStringLiteral("figuresLabel"));
    m_bar->setObjectName(QStringLiteral("bar"));
}

void StatusGauge::setTint(ColorRole color) { m_symbol->setColorRole(color); }

void StatusGauge::setWord(const QString& word, ColorRole color) {
    m_word->setText(word);
    // The label is restyled on each call because its colour changes with the word, as for the
    // memory pressure.
    theme::styleLabel(m_word, TextRole::caption2, color, QFont::Bold);
    m_word->setVisible(!word.isEmpty());
}

// Change detection happens inside GaugeFigures::setFigures.
void StatusGauge::setFigures(StatusTexts::Figures figures) { m_figures->setFigures(std::move(figures)); }

void StatusGauge::setSegments(std::vector<Segment> segments) { m_bar->setSegments(std::move(segments)); }

}  // namespace harrowfen
