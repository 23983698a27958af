#pragma once
// One gauge of the status strip: a symbol in the gauge's colour beside a
// column of a caption row (title, optional status word, the figures on the
// right) and a 7-point usage bar. The disk and the memory gauge are both one.
// Where the gauge is narrow its figures leave off whole pieces from the end
// (StatusTexts::fitted); a number is never cut.

#include <QWidget>
#include <vector>

#include "views/kit/Segment.h"
#include "views/kit/Theme.h"
#include "views/window/StatusTexts.h"

class QLabel;

namespace harrowfen {

class SymbolView;
class UsageBar;

// The figures of a gauge, right-aligned, as much of them as fits.
class GaugeFigures : public QWidget {
    Q_OBJECT

public:
    GaugeFigures();

    void setFigures(StatusTexts::Figures figures);
    QString text() const { return m_figures.whole(); }
    // What shows at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshToolTip();

    StatusTexts::Figures m_figures;
};

class StatusGauge : public QWidget {
public:
    static constexpr double barHeight = 7;

    StatusGauge(const char* symbol, const QString& title, QWidget* parent = nullptr);

    // The symbol's colour.
    void setTint(theme::ColorRole color);
    // The bold word after the title (hidden while empty).
    void setWord(const QString& word, theme::ColorRole color);
    void setFigures(StatusTexts::Figures figures);
    void setSegments(std::vector<Segment> segments);

private:
    SymbolView* m_symbol;
    QLabel* m_title;
    QLabel* m_word;
    GaugeFigures* m_figures;
    UsageBar* m_bar;
};

}  // namespace harrowfen
