#pragma once
// A screen's main column beside its inspector column, which the user closes
// and reopens the same way on every screen: the main window's toolbar toggle
// (setInspectorShown) or dragging the column's edge shut. The column starts
// at its ideal width (less where the main column needs the room) and can be
// dragged between its minimum and maximum; dragged below its minimum it
// closes. Reopened, it comes back at its ideal width.
//
// The main column comes first: where the pane narrows so far that the main
// column would get less than its minimum width beside the column's minimum,
// the column yields (it hides, as the toggle hides it) and comes back by
// itself once the pane holds both again, unless the user closed or opened it
// meanwhile. Shown by the user in a pane too narrow for both, it takes what
// the main column leaves, and asks for at least the width its content shows
// whole in (minimumSizeHint): the window grows to make that room, up to its
// opening size on its screen. shownChanged tells the owner of every change it
// did not ask for.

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
    // Whether `width` holds the main column at its minimum beside the column
    // at its minimum.
    bool holdsBoth(int width) const;

    // As narrow as the main column beside the shown column at the least
    // width its content shows whole in: the window makes room for a column
    // the user shows. A hidden column counts nothing.
    QSize minimumSizeHint() const override;

signals:
    // The user dragged the column shut, or the column yielded to a narrow
    // pane (false) or came back with the room (true).
    void shownChanged(bool shown);
    // The shown column's content needs another least width (another item,
    // other buttons): the window makes the room (minimumSizeHint).
    void roomChanged();

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int mainMinimum() const;
    // The least width of the column: what its content needs, at most its minimum.
    int columnMinimum() const;
    void fitColumnMinimum();
    void placeColumn();
    void setShown(bool shown, bool yielded);

    QWidget* m_main;
    QWidget* m_inspector;
    Widths m_widths;
    bool m_shown = true;
    bool m_yielded = false;  // hidden for want of room, not by the user
    bool m_placed = false;
    int m_askedWidth = 0;  // minimumSizeHint's width when last told
};

}  // namespace harrowfen
