#include "views/window/StatusGauge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "views/kit/SymbolView.h"
#include "views/kit/UsageBar.h"

namespace harrowfen {

using theme::ColorRole;
using theme::TextRole;

StatusGauge::StatusGauge(const char* symbol, const QString& title, QWidget* parent)
    : QWidget(parent),
      m_symbol(new SymbolView(symbol, TextRole::title3, ColorRole::green)),
      m_title(new QLabel(title)),
      m_word(new QLabel),
      m_figures(new QLabel),
      m_bar(new UsageBar(barHeight)) {
    theme::styleLabel(m_title, TextRole::caption, ColorRole::primary, QFont::DemiBold);
    theme::styleLabel(m_word, TextRole::caption2, ColorRole::green, QFont::Bold);
    theme::styleLabel(m_figures, TextRole::caption, ColorRole::secondary, QFont::Normal, theme::Digits::monospaced);
    m_word->hide();
    // The figures may be cut rather than widen the gauge past its share.
    m_figures->setMinimumWidth(0);
    m_figures->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_figures->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* caption = new QHBoxLayout;
    caption->setContentsMargins(0, 0, 0, 0);
    caption->setSpacing(6);
    caption->addWidget(m_title);
    caption->addWidget(m_word);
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
    theme::styleLabel(m_word, TextRole::caption2, color, QFont::Bold);
    m_word->setVisible(!word.isEmpty());
}

void StatusGauge::setFigures(const QString& figures) { m_figures->setText(figures); }

void StatusGauge::setSegments(std::vector<Segment> segments) { m_bar->setSegments(std::move(segments)); }

}  // namespace harrowfen
