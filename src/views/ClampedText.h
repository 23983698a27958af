#pragma once
// Plain text on at most `maxLines` lines: wrapped at word boundaries (a word
// wider than the line breaks anywhere) and cut with "…" at the end of the
// last line when it does not fit.

#include <QString>
#include <QWidget>

#include "views/Theme.h"

namespace harrowfen {

class ClampedText : public QWidget {
public:
    ClampedText(int maxLines, theme::TextRole role, theme::ColorRole color, QFont::Weight weight = QFont::Normal,
                QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The lines as they show at `width`, the last one cut if needed.
    QStringList shownLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_maxLines;
    theme::ColorRole m_color;
};

}  // namespace harrowfen
