#pragma once
// A symbol shown as a widget: the bundled icon of a symbol name, the height of
// a text role's font, in a theme colour resolved when painted.

#include <QWidget>
#include <string>

#include "views/kit/Theme.h"

namespace harrowfen {

class SymbolView : public QWidget {
public:
    SymbolView(std::string symbol, theme::TextRole role, theme::ColorRole color, QWidget* parent = nullptr);
    // A fixed side instead of the text role's size.
    SymbolView(std::string symbol, double side, theme::ColorRole color, QWidget* parent = nullptr);

    void setSymbol(std::string symbol);
    void setColorRole(theme::ColorRole color);
    const std::string& symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_symbol;
    double m_side;
    theme::ColorRole m_color;
};

}  // namespace harrowfen
