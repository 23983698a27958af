/*
 * Fits windows to a screen's available area. within scales the designed sizes by one factor no
 * greater than 1; centredPosition and keptInside work on frames, that is content plus margins.
 * keepOnScreen attaches a ScreenKeeper, parented to the window, that refits it on Show, on Resize
 * while visible, and on a Move that reveals new frame margins.
 */
#include "views/window/WindowFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace harrowfen {

namespace {

// The room a frame of `margins` takes around a window's content.
QSize sizeOf(const QMargins& margins) { return {margins.left() + margins.right(), margins.top() + margins.bottom()}; }

// Fits its window to the screen on each show and size change.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget& window) : QObject(&window), m_window(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // m_fitting lets through, unhandled, the events raised while fit() itself resizes or moves
        // the window, which would otherwise re-enter fit.
        if (watched != &m_window || m_fitting) return QObject::eventFilter(watched, event);
        switch (event->type()) {
            case QEvent::Show:
                fit();
                break;
            case QEvent::Resize:
                // A page that grew, say.
                if (m_window.isVisible()) fit();
                break;
            case QEvent::Move:
                // The window system has framed the window: its own frame
                // replaces the allowance. (A move by the user is the user's.)
                if (m_window.isVisible() && margins() != m_margins) fit();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The frame around the window's content, once the window system has said.
    QMargins margins() const {
        const QRect content = m_window.geometry();
        const QRect frame = m_window.frameGeometry();
        // Before the window is framed, frameGeometry equals geometry, so the fixed frameMargins
        // are used instead.
        if (!m_window.isVisible() || frame == content) return WindowFit::frameMargins;
        return {content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
                frame.bottom() - content.bottom()};
    }

    void fit() {
        const QScreen* screen = m_window.screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect available = screen->availableGeometry();
        m_margins = margins();
        QRect outer = m_window.geometry().marginsAdded(m_margins);
        // Centred only on the first fit, and only if the window was not moved explicitly.
        if (!m_placed && !m_window.testAttribute(Qt::WA_Moved)) {
            // No position of its own yet: centred, as the main window opens.
            outer.moveTopLeft(WindowFit::centredPosition(m_window.size(), available, m_margins));
        }
        m_placed = true;
        // Example: 1000×900 content with margins 8,40,8,8 on a 1920×1080 area at 0,0 has a
        // 1016×948 frame; placed at y=200 it moves up to y=132, as 1080−948=132.
        const QRect kept = WindowFit::keptInside(outer, m_margins, available);
        m_fitting = true;
        const QSize size = kept.marginsRemoved(m_margins).size();
        if (size != m_window.size()) m_window.resize(size);
        // A window's position is its frame's.
        if (kept.topLeft() != m_window.pos()) m_window.move(kept.topLeft());
        m_fitting = false;
    }

    QWidget& m_window;
    QMargins m_margins;
    bool m_fitting = false;
    bool m_placed = false;
};

}  // namespace

WindowFit WindowFit::within(const QRect& available, QSize designedMinimum, QSize designedDefault) {
    // Room is the area less the frame allowance, at least 1×1; scale is the smaller ratio of room
    // to default, never above 1.
    const QSize room = (available.size() - frameAllowance).expandedTo(QSize(1, 1));
    const double scale = std::min({1.0, room.width() / static_cast<double>(std::max(1, designedDefault.width())),
                                   room.height() / static_cast<double>(std::max(1, designedDefault.height()))});
    WindowFit fit;
    fit.room = room;
    // Example: room 1264×800 and default 1400×1000 give scale 0.8, initial 1120×800 and, for a
    // 900×700 minimum, a minimum of 720×560.
    fit.initial = QSize(static_cast<int>(std::floor(designedDefault.width() * scale)),
                        static_cast<int>(std::floor(designedDefault.height() * scale)))
                      .boundedTo(room)
                      .expandedTo(QSize(1, 1));
    fit.minimum = QSize(static_cast<int>(std::floor(designedMinimum.width() * scale)),
                        static_cast<int>(std::floor(designedMinimum.height() * scale)))
                      .boundedTo(room)
                      .boundedTo(fit.initial)
                      .expandedTo(QSize(1, 1));
    return fit;
}

QPoint WindowFit::centredPosition(const QSize& size, const QRect& available, const QMargins& margins) {
    const QSize outer = size + sizeOf(margins);
    // The max with 0 puts a frame wider or taller than the area at its top or left edge, never
    // before it.
    const int x = available.x() + std::max(0, (available.width() - outer.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - outer.height()) / 2);
    return {x, y};
}

QRect WindowFit::keptInside(const QRect& frame, const QMargins& margins, const QRect& available) {
    const QSize size = frame.size().boundedTo(available.size()).expandedTo(sizeOf(margins));
    const int x =
        std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() + 1 - size.width()));
    const int y =
        std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

void WindowFit::keepOnScreen(QWidget& window) { new ScreenKeeper(window); }

}  // namespace harrowfen
