#pragma once
// The program's widget style: Fusion, with the outlines of the standard
// controls drawn in the theme's colours. Fusion derives a control's outline
// from the window colour, which leaves check boxes, the search field and the
// picker at about 1.2:1 against the window in the dark appearance; here each
// outline reads at 3:1 or more on the window, cards and bars, and keyboard
// focus shows as a ring in the accent colour (tests/views/ContrastTest.cpp
// measures both as painted).

#include <QProxyStyle>

namespace harrowfen::theme {

class Style : public QProxyStyle {
public:
    Style();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace harrowfen::theme
