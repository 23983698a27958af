#pragma once
// Plain text on at most `lines` lines, wrapped at word boundaries, the last
// line cut off with "…" when the text does not fit (a one-line label may cut
// in the middle instead). The label is always
// `lines` lines tall (so that labels side by side line up), and unlike QLabel
// it can shrink below its text's width.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "views/kit/Theme.h"

namespace harrowfen {

class ElidedLabel : public QWidget {
public:
    ElidedLabel(theme::TextRole role, theme::ColorRole color, QFont::Weight weight = QFont::Normal, int lines = 1,
                QWidget* parent = nullptr);

    void setText(const QString& text);
    // Where a one-line label cuts its text (default: at the end). Qt::ElideMiddle
    // keeps both the start and the end of a path in view.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_elide; }
    const QString& text() const { return m_text; }
    // The lines as they show at `width`.
    QStringList shownLines(int width) const;
    QString shownText() const { return shownLines(width()).join(QLatin1Char('\n')); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    theme::ColorRole m_color;
    int m_lines;
    Qt::TextElideMode m_elide = Qt::ElideRight;
};

}  // namespace harrowfen
