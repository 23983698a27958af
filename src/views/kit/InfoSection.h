#pragma once
// A titled explanation: the symbol and the upper-case title in the tint, and
// below it the body text, wrapped (anywhere, when a word is wider than the
// column) and selectable.

#include <QString>
#include <QWidget>
#include <string>

#include "views/kit/Theme.h"

class QLabel;

namespace harrowfen {

class SymbolView;
class WrappingText;

class InfoSection : public QWidget {
public:
    InfoSection(const QString& title, std::string icon, const QString& text, theme::ColorRole tint,
                QWidget* parent = nullptr);

    // The body changes only when the text differs, so a selection in it stays.
    void setText(const QString& text);
    void setTint(theme::ColorRole tint);

private:
    SymbolView* m_symbol;
    QLabel* m_title;
    WrappingText* m_body;
};

}  // namespace harrowfen
