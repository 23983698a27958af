#pragma once
// One line of plain text, cut off with "…" at the end when it does not fit.
// Unlike QLabel it can shrink below its text's width.

#include <QString>
#include <QWidget>

#include "views/Theme.h"

namespace harrowfen {

class ElidedLabel : public QWidget {
public:
    ElidedLabel(theme::TextRole role, theme::ColorRole color, QFont::Weight weight = QFont::Normal,
                QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The text as it shows at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    theme::ColorRole m_color;
};

}  // namespace harrowfen
