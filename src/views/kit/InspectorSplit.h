#pragma once
// A screen's main column beside its inspector column, which the user closes
// and reopens the same way on every screen: the main window's toolbar toggle
// (setInspectorShown) or dragging the column's edge shut. The column starts
// at its ideal width and can be dragged between its minimum and maximum;
// dragged below its minimum it closes, and shownChanged tells the owner.
// Reopened, it comes back at its ideal width.

#include <QSplitter>

namespace harrowfen {

class InspectorSplit : public QSplitter {
    Q_OBJECT

public:
    struct Widths {
        int minimum;
        int ideal;
        int maximum;
    };

    InspectorSplit(QWidget* main, QWidget* inspector, Widths widths, QWidget* parent = nullptr);

    bool inspectorShown() const { return m_shown; }
    // Shows or hides the column; no signal (the owner asked for it).
    void setInspectorShown(bool shown);

signals:
    // The user dragged the column shut.
    void shownChanged(bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeColumn();

    QWidget* m_inspector;
    Widths m_widths;
    bool m_shown = true;
    bool m_placed = false;
};

}  // namespace harrowfen
