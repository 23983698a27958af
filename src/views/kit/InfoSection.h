#pragma once
// A titled explanation: the symbol and the upper-case title in the tint, and
// below it the body text, wrapped and selectable.

#include <QString>
#include <QWidget>
#include <string>

#include "views/kit/Theme.h"

class QLabel;

namespace harrowfen {

class InfoSection : public QWidget {
public:
    InfoSection(const QString& title, std::string icon, const QString& text, theme::ColorRole tint,
                QWidget* parent = nullptr);

private:
    QLabel* m_title;
    QLabel* m_body;
};

}  // namespace harrowfen
