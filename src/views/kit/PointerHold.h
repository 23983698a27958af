#pragma once
// Holds a list still under a pressed pointer. From a left-button press on the
// list until that button comes up, held() is true: a screen that refreshes its
// rows on its own (a store's timer) keeps changes that would move them until
// then, and is called back when the hold ends. So the row under a pointer
// that does not move stays the same from the press to its release, and a
// press and its click act on the row the user pressed.
//
// A release the list never sees (a dialog took the pointer) ends the hold at
// the next hover over the list; hiding the list ends it without a call. Main
// thread only.

#include <QObject>
#include <functional>

class QAbstractItemView;

namespace harrowfen {

class PointerHold : public QObject {
public:
    // `released` runs after the list has handled the release that ended the
    // hold (on the next event-loop turn), never inside it.
    PointerHold(QAbstractItemView& list, std::function<void()> released);

    bool held() const { return m_held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void end();

    std::function<void()> m_released;
    bool m_held = false;
    unsigned m_presses = 0;
};

}  // namespace harrowfen
