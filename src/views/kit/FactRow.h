#pragma once
// One fact of an inspector: the label in a column 80 wide, the value beside
// it, aligned at the top, wrapping onto as many lines as it needs (a long
// path breaks anywhere, it has no spaces) and selectable. Where the row
// leaves the value less than a readable width beside the label (a narrow
// column), the value goes below the label, the row's whole width.

#include <QString>
#include <QTextEdit>
#include <QWidget>

#include "views/kit/ReflowRow.h"
#include "views/kit/Theme.h"

class QLabel;

namespace harrowfen {

// Read-only plain text that wraps at word boundaries or, for words wider than
// the line (a path, a hashed file name), anywhere, and is exactly as tall as
// its lines at its width: it never makes its column wider.
class WrappingText : public QTextEdit {
public:
    explicit WrappingText(const QString& text, theme::TextRole role = theme::TextRole::caption,
                          theme::ColorRole color = theme::ColorRole::primary, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class FactRow : public ReflowRow {
public:
    static constexpr int labelWidth = 80;
    static constexpr int spacing = 8;  // between the label and the value beside it

    FactRow(const QString& label, const QString& value, QWidget* parent = nullptr);

    // Changes only when the value differs, so a selection in it stays.
    void setValue(const QString& value);
    // Whether the value stands beside the label at `width` (else below it).
    bool sideBySideAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void place() override;

private:
    QLabel* m_label;
    WrappingText* m_value;
};

}  // namespace harrowfen
