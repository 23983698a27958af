#pragma once
// The band at the top of the main window's detail pane: the red low-disk
// banner (at the critical disk level, with "Find space now" before the first
// scan), the disk gauge, the memory gauge and, while a scan runs, its progress.
//
// Observation: one coalesced refresh for the disk status, the scan flags and
// progress text, and the memory statistics.

#include <QWidget>

class QLabel;
class QPushButton;

namespace harrowfen {

class AppState;
class CoalescedUpdate;
class ElidedLabel;
class StatusGauge;

class StatusStrip : public QWidget {
public:
    static constexpr int progressMaxWidth = 260;

    explicit StatusStrip(AppState& state, QWidget* parent = nullptr);

    // Runs a pending refresh now (tests).
    void flush();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppState& m_state;
    QWidget* m_banner;
    QLabel* m_bannerText;
    QPushButton* m_findSpace;
    StatusGauge* m_disk;
    StatusGauge* m_memory;
    QWidget* m_progress;
    ElidedLabel* m_progressText;
    CoalescedUpdate* m_refresh;
};

}  // namespace harrowfen
