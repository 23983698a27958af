#pragma once
// Plain text on at most `lines` lines, wrapped at word boundaries, the last
// line cut off with "…" when the text does not fit (a one-line label may cut
// in the middle instead). The label is always
// `lines` lines tall (so that labels side by side line up), and unlike QLabel
// it can shrink below its text's width. A cut text shows whole in the
// label's tooltip.
//
// A label may grow to more lines than `lines` (setMaximumLines) when its text
// needs them at its width; a one-line label may keep the first and last
// characters of its text from being cut (setKeptEnds: "Biggest: " and the size
// around a long name). Each line is tall enough for the font's descenders
// (underscores included).

#include <QString>
#include <QStringList>
#include <QWidget>

#include "views/kit/Theme.h"

namespace harrowfen {

class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    ElidedLabel(theme::TextRole role, theme::ColorRole color, QFont::Weight weight = QFont::Normal, int lines = 1,
                QWidget* parent = nullptr);

    void setText(const QString& text);
    // Where a one-line label cuts its text (default: at the end). Qt::ElideMiddle
    // keeps both the start and the end of a path in view.
    void setElideMode(Qt::TextElideMode mode);
    // A one-line label never cuts the first `head` and the last `tail`
    // characters of its text; the part between them is cut (with the elide mode).
    void setKeptEnds(int head, int tail);
    // Up to this many lines when the text needs them at the label's width (at
    // least `lines`).
    void setMaximumLines(int lines);
    const QString& text() const { return m_text; }
    // The lines as they show at `width`.
    QStringList shownLines(int width) const;
    QString shownText() const { return shownLines(width()).join(QLatin1Char('\n')); }
    // Whether the shown lines leave out part of the text.
    bool isCut() const;
    // The height of one line: the font's line spacing, or more where its
    // descenders reach lower.
    int lineHeight() const;
    // Lines the label takes at `width`.
    int linesAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines > m_lines; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList wrapped(int width, int lines) const;
    QString oneLine(int width) const;
    void refreshToolTip();

    QString m_text;
    theme::ColorRole m_color;
    int m_lines;
    int m_maxLines;
    int m_keptHead = 0;
    int m_keptTail = 0;
    Qt::TextElideMode m_elide = Qt::ElideRight;
};

}  // namespace harrowfen
