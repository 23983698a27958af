#pragma once
// One gauge of the status strip: a symbol in the gauge's colour beside a
// column of a caption row (title, optional status word, the figures on the
// right) and a 7-point usage bar. The disk and the memory gauge are both one.

#include <QWidget>
#include <vector>

#include "views/kit/Segment.h"
#include "views/kit/Theme.h"

class QLabel;

namespace harrowfen {

class SymbolView;
class UsageBar;

class StatusGauge : public QWidget {
public:
    static constexpr double barHeight = 7;

    StatusGauge(const char* symbol, const QString& title, QWidget* parent = nullptr);

    // The symbol's colour.
    void setTint(theme::ColorRole color);
    // The bold word after the title (hidden while empty).
    void setWord(const QString& word, theme::ColorRole color);
    void setFigures(const QString& figures);
    void setSegments(std::vector<Segment> segments);

private:
    SymbolView* m_symbol;
    QLabel* m_title;
    QLabel* m_word;
    QLabel* m_figures;
    UsageBar* m_bar;
};

}  // namespace harrowfen
